#include "runtime/core/logger.h"

#include "runtime/core/platform_interface.h"
#include "runtime/lists/string.h"

namespace patchrt {

namespace {

// Constant-initialised and never destroyed, so it serves to the very end of
// the process.
union ConsoleStorage {
    constexpr ConsoleStorage() : logger(defaultLogOutput) {}
    ~ConsoleStorage() {}
    Logger logger;
};

ConsoleStorage consoleStorage;

} // namespace

Logger& console = consoleStorage.logger;

void Logger::log(LogLevel level, const char* message)
{
    output_(level, message);
}

void defaultLogOutput(LogLevel level, const char* message)
{
    const char* name = "[INFO]";
    if (level == LogLevel::Warning)
        name = "[WARNING]";
    else if (level == LogLevel::Error)
        name = "[ERROR]";
    String line(name);
    line.append("\t");
    line.append(message);
    line.append("\n");
    platformInterface->printMessage(line.c_str());
}

} // namespace patchrt
