/*
 * Resolves the per-user and machine-wide application data base folders, from a test override when
 * one is set and from the platform otherwise. The override is shared by every caller and guarded
 * by one mutex; the two test functions always set or drop both bases together.
 */
#include "platform/shell_folders.h"

#include <mutex>
#include <optional>

#if JUCE_WINDOWS
#include <windows.h>
#include <shlobj.h>
#endif

namespace {
struct Overrides {
    juce::File user;
    juce::File common;
};

std::mutex overridesLock;
std::optional<Overrides> overrides;

juce::File askPlatform(ShellFolder which)
{
#if JUCE_WINDOWS
    // Without asking the shell to create the folder: the caller decides what gets created.
    WCHAR path[MAX_PATH] = {};
    // Any value other than userApplicationData selects the machine-wide folder.
    const int csidl = which == ShellFolder::userApplicationData ? CSIDL_APPDATA : CSIDL_COMMON_APPDATA;
    // On failure the empty File is the header's "cannot name one" result.
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE))
        return {};
    return juce::File(juce::String(path));
#else
    return juce::File::getSpecialLocation(which == ShellFolder::userApplicationData
                                              ? juce::File::userApplicationDataDirectory
                                              : juce::File::commonApplicationDataDirectory);
#endif
}
} // namespace

juce::File getShellFolder(ShellFolder which)
{
    {
        const std::lock_guard<std::mutex> lock(overridesLock);
        // Both bases come from the one override, so a test that passes an empty File for a base
        // gets exactly that back.
        if (overrides.has_value())
            return which == ShellFolder::userApplicationData ? overrides->user : overrides->common;
    }
    // Only reached when no override is set; the lock is already released before the platform is
    // asked.
    return askPlatform(which);
}

void overrideShellFoldersForTests(const juce::File& userApplicationData, const juce::File& commonApplicationData)
{
    const std::lock_guard<std::mutex> lock(overridesLock);
    overrides = Overrides{userApplicationData, commonApplicationData};
}

void clearShellFolderOverridesForTests()
{
    const std::lock_guard<std::mutex> lock(overridesLock);
    overrides.reset();
}
