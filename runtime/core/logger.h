#pragma once

#include <cstdint>

namespace patchrt {

enum class LogLevel : std::int32_t {
    Info = 0,
    Warning = 1,
    Error = 2,
};

class LoggerInterface {
public:
    virtual ~LoggerInterface() = default;
    virtual void log(LogLevel level, const char* message) = 0;
};

using LogOutputFunction = void (*)(LogLevel level, const char* message);

// Writes "[INFO]", "[WARNING]" or "[ERROR]", a tab, the message and a line
// end through the platform's printMessage (which adds one more line end).
void defaultLogOutput(LogLevel level, const char* message);

class Logger : public LoggerInterface {
public:
    constexpr explicit Logger(LogOutputFunction output) : output_(output) {}
    void log(LogLevel level, const char* message) override;

private:
    LogOutputFunction output_;
};

// The process-wide logger, constant-initialised with `defaultLogOutput`.
extern Logger& console;

} // namespace patchrt
