#pragma once

#include <juce_events/juce_events.h>

#include "platform/shell_folders.h"
#include "tests/plugin/support/log_lines.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/support/write_protected_folder.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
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

    using LogLines = tromvelix::test::LogLines;

    // Something that is no regular file where a save goes, which the save must leave alone: at
    // the path itself, or at the end of a link there.
    struct InTheWay {
        const char* what;
        unsigned type; // S_IFIFO, S_IFCHR (the system's null device: 1, 3) or S_IFDIR
        const char* said;
        bool throughALink;
    };
    static std::vector<InTheWay> thingsInTheWay()
    {
#if defined(_WIN32)
        return {};
#else
        return {
            {"a FIFO", S_IFIFO, "a FIFO", false},
            {"a link to a FIFO", S_IFIFO, "a FIFO", true},
            {"a device", S_IFCHR, "a character device", false},
            {"a link to a device", S_IFCHR, "a character device", true},
            {"a folder", S_IFDIR, "a folder", false},
            {"a link to a folder", S_IFDIR, "a folder", true},
        };
#endif
    }

    // Makes `c`'s node where a save to `path` meets it: at `path`, or at `elsewhere` with a link at
    // `path` leading there. Returns the node; an empty File when the system does not let this
    // process make a device (see skipWhatWasNotMade).
    juce::File placeInTheWay(const InTheWay& c, const juce::File& path, const juce::File& elsewhere)
    {
#if defined(_WIN32)
        (void)c, (void)path, (void)elsewhere;
        return {};
#else
        const auto node = c.throughALink ? elsewhere : path;
        EXPECT_TRUE(node.getParentDirectory().createDirectory());
        EXPECT_TRUE(path.getParentDirectory().createDirectory());
        const auto at = node.getFullPathName();
        const int made =
            c.type == S_IFDIR ? ::mkdir(at.toRawUTF8(), 0700) : ::mknod(at.toRawUTF8(), c.type | 0600, ::makedev(1, 3));
        if (made != 0 && errno == EPERM && c.type == S_IFCHR) {
            notMade.add(c.what);
            return {};
        }
        EXPECT_EQ(made, 0) << c.what << ": " << std::strerror(errno);
        if (c.throughALink)
            EXPECT_TRUE(juce::File::createSymbolicLink(path, node.getFullPathName(), false));
        return node;
#endif
    }

    // After a save to `path` was refused: the node and the link to it as they were, nothing else
    // beside either, and a line in the log that names the path, the node and what it is.
    static void expectLeftAsItWas(const InTheWay& c, const juce::File& path, const juce::File& node,
                                  const LogLines& log)
    {
#if defined(_WIN32)
        (void)c, (void)path, (void)node, (void)log;
#else
        struct stat status {};
        ASSERT_EQ(::lstat(node.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        if (c.type == S_IFCHR)
            EXPECT_EQ(status.st_rdev, ::makedev(1, 3));
        if (c.throughALink) {
            EXPECT_TRUE(path.isSymbolicLink());
            EXPECT_EQ(path.getNativeLinkedTarget(), node.getFullPathName());
        }
        for (const auto& folder : {path.getParentDirectory(), node.getParentDirectory()})
            EXPECT_EQ(
                folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no)
                    .size(),
                1)
                << folder.getFullPathName();

        const auto names = [&](const juce::String& line) {
            return line.contains(path.getFullPathName()) && line.contains(node.getFullPathName()) &&
                   line.contains(juce::String(c.said) + ", not a regular file");
        };
        const auto lines = log.get();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), names)) << lines.joinIntoString("\n");
#endif
    }

    // Ends a test whose device cases could not run here as skipped, saying which; a failure in the
    // cases that did run still fails it.
    void skipWhatWasNotMade()
    {
        if (!notMade.isEmpty())
            GTEST_SKIP() << "mknod refused (EPERM), so these were not tried: " << notMade.joinIntoString(", ");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root, userBase, machineBase;
    juce::StringArray notMade;
    std::vector<std::unique_ptr<tromvelix::test::WriteProtectedFolder>> lockedFolders;
};
