#pragma once

#include <juce_events/juce_events.h>

#include "platform/shell_folders.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/support/write_protected_folder.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace juce {
inline void PrintTo(const File& file, std::ostream* out)
{
    *out << '"' << file.getFullPathName() << '"';
}
} // namespace juce

// What the saved-work tests share: a message thread (this one), both shell folders pointed into a
// fresh temporary folder, and a way to run the message loop until something has happened.
class SavedWorkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile("saved-work");
        ASSERT_TRUE(root.createDirectory());
        userBase = root.getChildFile("user");
        machineBase = root.getChildFile("machine");
        ASSERT_TRUE(userBase.createDirectory());
        ASSERT_TRUE(machineBase.createDirectory());
        overrideShellFoldersForTests(userBase, machineBase);
    }

    void TearDown() override
    {
        pumpMessages();
        while (!lockedFolders.empty())
            lockedFolders.pop_back();
        clearShellFolderOverridesForTests();
        root.deleteRecursively();
    }

    // Delivers every message already posted, then returns.
    static void pumpMessages() { tromvelix::test::dispatchPendingMessages(); }

    // Runs the message loop until `done` holds or two seconds have passed; returns whether it held.
    static bool pumpUntil(const std::function<bool()>& done) { return tromvelix::test::dispatchMessagesUntil(done); }

    // Makes a folder refuse new files and renames on this thread until the test ends, also when the
    // tests run as root. False when the lock does not hold here.
    bool lockFolder(const juce::File& folder)
    {
        lockedFolders.push_back(
            std::make_unique<tromvelix::test::WriteProtectedFolder>(folder.getFullPathName().toStdString()));
        return lockedFolders.back()->refusesWrites();
    }

    // A file's permission bits (of the file a link leads to), or -1 when it has none to read.
    static int permissionBits(const juce::File& file)
    {
#if defined(_WIN32)
        (void)file;
        return -1;
#else
        struct stat info {};
        return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (int)(info.st_mode & 07777) : -1;
#endif
    }

    static bool setPermissionBits(const juce::File& file, int bits)
    {
#if defined(_WIN32)
        (void)file;
        (void)bits;
        return false;
#else
        return ::chmod(file.getFullPathName().toRawUTF8(), (mode_t)bits) == 0;
#endif
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root, userBase, machineBase;
    std::vector<std::unique_ptr<tromvelix::test::WriteProtectedFolder>> lockedFolders;
};
