// Saving a file the plug-in keeps (settings, presets) while another process saves the same file:
// two hosts closing together, or a host that runs each plug-in in a process of its own.

#include "tests/plugin/state/saved_work_fixture.h"

#include "processor/state/tree_text.h"

#include <fstream>
#include <iterator>

#if !defined(_WIN32)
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
} // namespace
