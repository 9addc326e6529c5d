// Saving a file the plug-in keeps (settings, presets) while another process saves the same file:
// two hosts closing together, or a host that runs each plug-in in a process of its own; saving one
// that the user keeps elsewhere through a symbolic link, or made private; and finding a device, a
// FIFO or a folder where the file should be.

#include "tests/plugin/state/saved_work_fixture.h"

#include "processor/state/tree_text.h"

#include <fstream>
#include <iterator>

#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
class TreeFileSavingTest : public SavedWorkFixture {};

// A settings tree large enough that a save takes a while, distinct per writer.
juce::ValueTree settingsOf(const juce::String& writer, int properties)
{
    juce::ValueTree tree("SETTINGS");
    for (int i = 0; i < properties; ++i)
        tree.setProperty("key" + juce::String(i), writer + juce::String::repeatedString("x", 40), nullptr);
    return tree;
}

// Everything the file that the path names at the moment of opening holds, read to its end (the
// framework's loader asks the path for the size again, which may then name the next file).
std::string contentOf(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TreeFileSavingTest, TwoProcessesSavingOneFileAlwaysLeaveOneWholeFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << "needs fork to run the second writer";
#else
    const auto folder = userBase.getChildFile("Glorvantide");
    ASSERT_TRUE(folder.createDirectory());
    const auto target = folder.getChildFile("settings.xml");

    const auto ours = settingsOf("parent", 400), theirs = settingsOf("child", 300);
    const auto oursText = treeToXmlText(ours).toStdString(), theirsText = treeToXmlText(theirs).toStdString();
    ASSERT_TRUE(writeTreeFile(ours, target));

    constexpr int saves = 300;
    const auto isWhole = [&](const std::string& content) { return content == oursText || content == theirsText; };

    std::fflush(stdout);
    const auto child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int faults = 0;
        for (int i = 0; i < saves; ++i)
            if (!writeTreeFile(theirs, target) || !isWhole(contentOf(target)))
                ++faults;
        _exit(juce::jmin(faults, 100));
    }

    int failedSaves = 0, brokenReads = 0;
    for (int i = 0; i < saves; ++i) {
        if (!writeTreeFile(ours, target))
            ++failedSaves;
        if (!isWhole(contentOf(target)))
            ++brokenReads;
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed or read back broken in the other process";
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(brokenReads, 0);
    EXPECT_TRUE(isWhole(contentOf(target)));
    // No temporary file is left beside it, hidden or not.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
#endif
}

TEST_F(TreeFileSavingTest, SavingThroughLinksReplacesTheFileTheyLeadToAndKeepsItsAccess)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links and permission bits as POSIX systems have them";
#else
    // Paths below each case's own folder; a link's content starting with '/' is made absolute
    // there. The save always names "plugin/settings.xml".
    struct Link {
        const char* at;
        const char* leadsTo;
    };
    const struct {
        const char* what;
        std::vector<Link> links;
        const char* file; // where the content really lives
        int mode;
    } cases[] = {
        {"no link", {}, "plugin/settings.xml", 0600},
        {"an absolute link", {{"plugin/settings.xml", "/synced/settings.xml"}}, "synced/settings.xml", 0600},
        {"a relative link", {{"plugin/settings.xml", "../synced/deep/settings.xml"}}, "synced/deep/settings.xml", 0640},
        {"a link to a link beside its target",
         {{"plugin/settings.xml", "../synced/alias.xml"}, {"synced/alias.xml", "real.xml"}},
         "synced/real.xml",
         0604},
        // The plug-in's folder is itself a link; ".." in the file's link counts from the folder it
        // really is in, not from the path the save named.
        {"a relative link in a linked folder",
         {{"plugin", "synced/deep"}, {"synced/deep/settings.xml", "../kept/settings.xml"}},
         "synced/kept/settings.xml",
         0600},
    };
    const bool asRoot = ::geteuid() == 0;

    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto base = root.getChildFile("links" + juce::String(++number));
        const auto real = base.getChildFile(c.file);
        ASSERT_TRUE(real.getParentDirectory().createDirectory());
        for (const auto& link : c.links) {
            const auto at = base.getChildFile(link.at);
            const juce::String leadsTo = link.leadsTo[0] == '/' ? base.getFullPathName() + link.leadsTo : link.leadsTo;
            ASSERT_TRUE(at.getParentDirectory().createDirectory());
            ASSERT_TRUE(juce::File::createSymbolicLink(at, leadsTo, false));
        }
        ASSERT_TRUE(base.getChildFile("plugin").createDirectory());
        ASSERT_TRUE(writeTreeFile(settingsOf("old", 1), real));
        ASSERT_TRUE(setPermissionBits(real, c.mode));
        if (asRoot)
            ASSERT_EQ(::chown(real.getFullPathName().toRawUTF8(), 4321, 4322), 0);

        const auto saved = base.getChildFile("plugin/settings.xml");
        const auto tree = settingsOf("new", 3);
        ASSERT_TRUE(writeTreeFile(tree, saved));

        for (const auto& link : c.links) {
            const auto at = base.getChildFile(link.at);
            EXPECT_TRUE(at.isSymbolicLink()) << link.at;
            EXPECT_TRUE(at.getNativeLinkedTarget().endsWith(link.leadsTo)) << link.at;
        }
        EXPECT_EQ(contentOf(real), treeToXmlText(tree).toStdString());
        EXPECT_EQ(permissionBits(real), c.mode);
        struct stat owner {};
        ASSERT_EQ(::stat(real.getFullPathName().toRawUTF8(), &owner), 0);
        if (asRoot) {
            EXPECT_EQ(owner.st_uid, 4321u);
            EXPECT_EQ(owner.st_gid, 4322u);
        }
        EXPECT_EQ(base.findChildFiles(juce::File::findFiles, true, "*.tmp").size(), 0); // nothing left behind
    }
#endif
}

TEST_F(TreeFileSavingTest, SavingOntoSomethingNotARegularFileWritesNothingThereAndSaysWhatItIs)
{
#if defined(_WIN32)
    GTEST_SKIP() << "devices and FIFOs as POSIX systems have them";
#else
    int number = 0;
    for (const auto& c : thingsInTheWay()) {
        SCOPED_TRACE(c.what);
        const auto base = root.getChildFile("in the way" + juce::String(++number));
        const auto path = base.getChildFile("plugin/settings.xml");
        const auto node = placeInTheWay(c, path, base.getChildFile("elsewhere/node"));
        if (node == juce::File())
            continue;

        LogLines log;
        EXPECT_FALSE(writeTreeFile(settingsOf("new", 3), path));
        expectLeftAsItWas(c, path, node, log);
    }
    skipWhatWasNotMade();
#endif
}

TEST_F(TreeFileSavingTest, SavingThroughALinkToNothingMakesTheFileWhereItLeads)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links as POSIX systems have them";
#else
    const auto path = root.getChildFile("plugin/settings.xml");
    const auto end = root.getChildFile("synced/settings.xml");
    ASSERT_TRUE(path.getParentDirectory().createDirectory());
    ASSERT_TRUE(end.getParentDirectory().createDirectory());
    ASSERT_TRUE(juce::File::createSymbolicLink(path, end.getFullPathName(), false));

    const auto tree = settingsOf("new", 3);
    ASSERT_TRUE(writeTreeFile(tree, path));
    EXPECT_TRUE(path.isSymbolicLink());
    EXPECT_EQ(contentOf(end), treeToXmlText(tree).toStdString());
#endif
}
} // namespace
