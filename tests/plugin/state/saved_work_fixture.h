#pragma once

#include <juce_events/juce_events.h>

#include "platform/shell_folders.h"
#include "tests/plugin/support/message_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <tuple>

namespace juce
{
inline void PrintTo (const File& file, std::ostream* out) { *out << '"' << file.getFullPathName() << '"'; }
} // namespace juce

// What the saved-work tests share: a message thread (this one), both shell folders pointed into a
// fresh temporary folder, and a way to run the message loop until something has happened.
class SavedWorkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile ("saved-work");
        ASSERT_TRUE (root.createDirectory());
        userBase = root.getChildFile ("user");
        machineBase = root.getChildFile ("machine");
        ASSERT_TRUE (userBase.createDirectory());
        ASSERT_TRUE (machineBase.createDirectory());
        overrideShellFoldersForTests (userBase, machineBase);
    }

    void TearDown() override
    {
        pumpMessages();
        for (auto& folder : lockedFolders)
            unlockFolder (folder);
        clearShellFolderOverridesForTests();
        root.deleteRecursively();
    }

    // Delivers every message already posted, then returns.
    static void pumpMessages() { tromvelix::test::dispatchPendingMessages(); }

    // Runs the message loop until `done` holds or two seconds have passed; returns whether it held.
    static bool pumpUntil (const std::function<bool()>& done) { return tromvelix::test::dispatchMessagesUntil (done); }

    // Makes a folder refuse new files and renames, even for an administrator where the file
    // system allows it. False when this machine offers no such lock.
    bool lockFolder (const juce::File& folder)
    {
        const auto command = "chattr +i \"" + folder.getFullPathName() + "\" 2>/dev/null";
        if (std::system (command.toRawUTF8()) == 0)
            lockedFolders.add (folder);
        else
            folder.setReadOnly (true);

        const auto probe = folder.getChildFile ("probe");
        if (probe.create().wasOk())
        {
            probe.deleteFile();
            unlockFolder (folder);
            return false;
        }
        lockedFolders.addIfNotAlreadyThere (folder);
        return true;
    }

    static void unlockFolder (const juce::File& folder)
    {
        const auto command = "chattr -i \"" + folder.getFullPathName() + "\" 2>/dev/null";
        std::ignore = std::system (command.toRawUTF8());
        folder.setReadOnly (false);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root, userBase, machineBase;
    juce::Array<juce::File> lockedFolders;
};
