#include "platform/host/process_home.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// What HOME held before the first move; nullopt inside when it was not set at all.
std::optional<std::optional<std::string>> originalHome;
} // namespace

bool moveProcessHomeFolder(const juce::File& home)
{
#if JUCE_WINDOWS
    juce::ignoreUnused(home);
    return false;
#else
    if (!originalHome.has_value()) {
        const char* value = std::getenv("HOME");
        originalHome = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    return setenv("HOME", home.getFullPathName().toRawUTF8(), 1) == 0;
#endif
}

void restoreProcessHomeFolder()
{
#if !JUCE_WINDOWS
    if (!originalHome.has_value())
        return;
    if (originalHome->has_value())
        setenv("HOME", (*originalHome)->c_str(), 1);
    else
        unsetenv("HOME");
    originalHome.reset();
#endif
}
