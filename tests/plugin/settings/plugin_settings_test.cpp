// The process-wide settings store and its file, on a temporary user data folder.

#include "tests/plugin/state/saved_work_fixture.h"

#include "processor/settings/plugin_settings.h"
#include "tests/support/unreadable_file.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {
using SettingsShare = juce::SharedResourcePointer<PluginSettings>;

// The default note map, 28 notes numbered 0 to 27, which a store holds whenever the file gives it
// none.
const char* const defaultNotes = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27";

class PluginSettingsTest : public SavedWorkFixture {
protected:
    void SetUp() override
    {
        SavedWorkFixture::SetUp();
        // Where the store is expected to keep its file under the fixture's user data folder;
        // FileLivesInTheUserDataFolder checks that PluginSettings agrees.
        settingsFile = userBase.getChildFile("Glorvantide/Tromvelix/settings.xml");
    }

    void writeSettings(const juce::String& text)
    {
        // The folder is made before the write, so a test can place a file before any store exists.
        ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(settingsFile.replaceWithText(text));
    }

    juce::File settingsFile;
};

// What tells one file from another on its file system, whatever its name: the inode number where
// there is one. 0 when the file cannot be looked at.
std::uint64_t identityOf(const juce::File& file)
{
#if defined(_WIN32)
    (void)file;
    // There are no inode numbers here, so every file reads as 0 and equal identities tell nothing
    // apart.
    return 0;
#else
    struct stat status {};
    // stat follows symbolic links, so a link reads as the file it leads to; the link test relies
    // on that when it compares the kept file with the real one.
    return ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 ? (std::uint64_t)status.st_ino : 0;
#endif
}

// A whole file as a user would have it (theme, window size and a two-note map), for tests that
// expect these values to come back after a save.
const char* const usersSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS theme=\"1\" "
                                  "windowWidth=\"624\" windowHeight=\"864\" midiNotes=\"36 37\"/>\r\n";

TEST_F(PluginSettingsTest, FileLivesInTheUserDataFolder)
{
    EXPECT_EQ(PluginSettings::getSettingsFile(), settingsFile);
}

TEST_F(PluginSettingsTest, SharesSeeOneStoreAndOnlyTheLastReleaseWritesTheFile)
{
    auto first = std::make_unique<SettingsShare>();
    auto second = std::make_unique<SettingsShare>();
    EXPECT_EQ(&(*first)->getTree(), &(*second)->getTree());
    EXPECT_TRUE((*first)->getTree().hasType("SETTINGS"));
    EXPECT_EQ((*first)->getTree()["midiNotes"].toString(), defaultNotes);

    (*first)->getTree().setProperty("theme", true, nullptr);
    EXPECT_TRUE((bool)(*second)->getTree()["theme"]);

    // With a share still held, releasing the first writes nothing; only the second release, the
    // last, creates the file.
    first.reset();
    EXPECT_FALSE(settingsFile.exists());
    second.reset();

    // midiNotes, added as a default when the store began, is listed before theme, set later. The
    // long element wraps, with theme aligned under the first attribute.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<SETTINGS midiNotes=\"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27\"\r\n"
        "          theme=\"1\"/>\r\n";
    EXPECT_EQ(settingsFile.loadFileAsString().toStdString(), expected);
    // A single child in the folder means the write left no temporary or spare file beside
    // settings.xml.
    EXPECT_EQ(settingsFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(PluginSettingsTest, FirstShareReadsTheFileAsItIs)
{
    writeSettings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS theme=\"1\" windowWidth=\"624\" "
                  "windowHeight=\"864\" midiNotes=\"36 37\"/>\r\n");
    {
        SettingsShare settings;
        EXPECT_TRUE((bool)settings->getTree()["theme"]);
        EXPECT_EQ((int)settings->getTree()["windowWidth"], 624);
        EXPECT_EQ((int)settings->getTree()["windowHeight"], 864);
        EXPECT_EQ(settings->getMidiNotes(), juce::Array<float>({36.0f, 37.0f}));
        // Only the changed value differs in the saved file: theme, windowWidth and windowHeight
        // keep the order the file had when read.
        settings->getTree().setProperty("windowWidth", 416, nullptr);
    }
    EXPECT_TRUE(
        settingsFile.loadFileAsString().contains("<SETTINGS theme=\"1\" windowWidth=\"416\" windowHeight=\"864\""));
}

TEST_F(PluginSettingsTest, FileSavedWithAByteOrderMarkIsReadAndNotMovedAside)
{
    // As a text editor saves it: with a UTF-8 mark, or in UTF-16 with its mark.
    const auto text = juce::String("<?xml version=\"1.0\"?>\r\n<SETTINGS theme=\"1\" windowWidth=\"624\"/>\r\n");
    // Builds the text in UTF-16 after its mark, FF FE for little-endian or FE FF for big-endian.
    // Each code unit is split into two bytes in that order, so '<' (0x003C) becomes 3C 00 or 00
    // 3C.
    const auto utf16 = [&text](bool little) {
        std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
        for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit) {
            bytes += (char)(little ? *unit & 0xff : *unit >> 8);
            bytes += (char)(little ? *unit >> 8 : *unit & 0xff);
        }
        return bytes;
    };
    // Three encodings of the same text, each read in a folder that persists across the loop.
    const std::string forms[] = {"\xef\xbb\xbf" + text.toStdString(), utf16(true), utf16(false)};
    for (const auto& bytes : forms) {
        ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(settingsFile.replaceWithData(bytes.data(), bytes.size()));
        {
            SettingsShare settings;
            EXPECT_TRUE((bool)settings->getTree()["theme"]);
            EXPECT_EQ((int)settings->getTree()["windowWidth"], 624);
        }
        // A marked file counts as readable, so nothing is moved aside as unreadable.
        EXPECT_FALSE(settingsFile.getSiblingFile("settings (unreadable).xml").exists());
        // On release the file is written back as plain UTF-8 with the store's own header, and no
        // mark comes before it.
        EXPECT_TRUE(settingsFile.loadFileAsString().startsWith(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS theme=\"1\""));
    }
}

TEST_F(PluginSettingsTest, AnotherRootIsKeptAndTheNoteMapAdded)
{
    writeSettings("<PREFERENCES theme=\"0\"/>");
    {
        SettingsShare settings;
        EXPECT_TRUE(settings->getTree().hasType("PREFERENCES"));
        EXPECT_EQ(settings->getTree()["midiNotes"].toString(), defaultNotes);
    }
    // The root keeps its name and attributes, and midiNotes is appended after them.
    EXPECT_TRUE(settingsFile.loadFileAsString().contains("<PREFERENCES theme=\"0\" midiNotes=\"0 1 2"));
}

TEST_F(PluginSettingsTest, DamagedFileIsMovedAsideUnderTheFirstFreeName)
{
    // One after another in one folder, so each finds the names before it taken, and must leave
    // those files as they are.
    const struct {
        const char* what;
        std::string bytes;
        const char* keptAs;
    } cases[] = {
        {"not XML", "theme = bright", "settings (unreadable).xml"},
        {"cut short", "<?xml version=\"1.0\"?>\r\n<SETTINGS theme=\"1\"", "settings (unreadable 2).xml"},
        {"not UTF-8", "<SETTINGS theme=\"\xff\"/>", "settings (unreadable 3).xml"},
    };
    // Each file's identity is taken before the store sees it, to show later that the kept copy is
    // the same file, renamed.
    std::vector<std::uint64_t> identities;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(settingsFile.replaceWithData(c.bytes.data(), c.bytes.size()));
        // Taken after the write and before the load, so it names the damaged file the store will
        // find.
        identities.push_back(identityOf(settingsFile));
        {
            SettingsShare settings;
            // Only midiNotes is present, so nothing was salvaged from the damaged text.
            EXPECT_EQ(settings->getTree().getNumProperties(), 1); // the defaults
            EXPECT_EQ(settings->getMidiNotes().size(), 28);
        }
        // After each release a fresh file with the defaults stands under the usual name, and the
        // damaged one is gone from it.
        EXPECT_TRUE(settingsFile.loadFileAsString().contains("<SETTINGS midiNotes="));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Each case took the next free name: plain "unreadable" first, then numbered 2 and 3,
        // because the earlier files stay in place.
        const auto kept = settingsFile.getSiblingFile(cases[i].keptAs);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(kept.loadFileAsData(bytes));
        EXPECT_EQ(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()), cases[i].bytes);
        // Renamed, not copied: a copy costs time and room that grow with the file.
        EXPECT_EQ(identityOf(kept), identities[i]);
    }
}

TEST_F(PluginSettingsTest, DamagedFileReachedThroughALinkIsMovedAsideWhereItLies)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links as POSIX systems have them";
#else
    // The real file lies outside the user data folder, and settingsFile is only a link to it.
    const auto real = root.getChildFile("synced/settings.xml");
    ASSERT_TRUE(real.getParentDirectory().createDirectory());
    ASSERT_TRUE(real.replaceWithText("theme = bright"));
    const auto identity = identityOf(real);
    ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
    // The relative target is resolved from the link's own folder, and the assertions below expect
    // that text unchanged.
    ASSERT_TRUE(juce::File::createSymbolicLink(settingsFile, "../../../synced/settings.xml", false));
    {
        SettingsShare settings;
        settings->getTree().setProperty("theme", true, nullptr);
    }
    EXPECT_TRUE(settingsFile.isSymbolicLink());
    EXPECT_EQ(settingsFile.getNativeLinkedTarget(), "../../../synced/settings.xml");
    EXPECT_TRUE(real.loadFileAsString().contains("<SETTINGS midiNotes="));
    // The damaged file is kept beside the real file, not beside the link, and under the same
    // identity, so it was renamed there.
    const auto kept = real.getSiblingFile("settings (unreadable).xml");
    EXPECT_EQ(kept.loadFileAsString().toStdString(), "theme = bright");
    EXPECT_EQ(identityOf(kept), identity);
    // The link's folder holds only the link: nothing was kept or written beside it.
    EXPECT_EQ(settingsFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
#endif
}

TEST_F(PluginSettingsTest, NothingIsWrittenWhenTheUnreadableFileCannotBeKept)
{
    writeSettings("not XML");
    auto settings = std::make_unique<SettingsShare>();
    (*settings)->getTree().setProperty("theme", true, nullptr);
    // With the folder locked, the damaged file cannot be renamed aside, and save reports failure
    // rather than overwrite it.
    ASSERT_TRUE(lockFolder(settingsFile.getParentDirectory()));
    EXPECT_FALSE((*settings)->save());
    settings.reset();
    // The release that follows also leaves the damaged text as it was.
    EXPECT_EQ(settingsFile.loadFileAsString(), "not XML");
}

TEST_F(PluginSettingsTest, FileUnreadableAtLoadIsReadAgainOnSaveAndKeepsTheUsersValues)
{
    // What the store loaded was not the file, but by the save the file reads: the user's values
    // stay, with this session's changes on top.
    std::unique_ptr<tromvelix::test::UnreadableFile> unreadable;
    const struct {
        const char* what;
        std::function<void()> atLoad, beforeSave;
    } cases[] = {
        {"could not be opened at load (out of file handles, held by another program)",
         [&] {
             writeSettings(usersSettings);
             unreadable =
                 std::make_unique<tromvelix::test::UnreadableFile>(settingsFile.getFullPathName().toStdString());
             // Guards the premise: the case means nothing unless reads really fail while the
             // object lives.
             ASSERT_TRUE(unreadable->refusesReads());
         },
         [&] { unreadable.reset(); }},
        {"damaged at load, mended by hand before the save", [&] { writeSettings("theme = bright"); },
         [&] { writeSettings(usersSettings); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.atLoad();
        {
            SettingsShare settings;
            EXPECT_EQ(settings->getTree().getNumProperties(), 1); // the defaults
            // Runs while the store is still held, so the release's save meets the readable file.
            c.beforeSave();
            settings->getTree().setProperty("windowHeight", 700, nullptr);
        }
        // The user's values, including their two-note map rather than the default 28, plus this
        // session's change. The save therefore merged with the file instead of writing out what it
        // loaded.
        auto expected = juce::ValueTree::fromXml(usersSettings);
        expected.setProperty("windowHeight", 700, nullptr);
        const auto saved = juce::ValueTree::fromXml(settingsFile.loadFileAsString());
        EXPECT_TRUE(saved.isEquivalentTo(expected)) << saved.toXmlString();
        EXPECT_EQ(settingsFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
        // Deleted so that the next case starts with no file.
        ASSERT_TRUE(settingsFile.deleteFile());
    }
}

TEST_F(PluginSettingsTest, FileStillUnreadableAtSaveIsLeftInPlaceAndTheLogSaysWhy)
{
    writeSettings(usersSettings);
    LogLines log;
    {
        // Kept in scope across the explicit save and the release, so both meet a file that still
        // cannot be read.
        tromvelix::test::UnreadableFile unreadable(settingsFile.getFullPathName().toStdString());
        ASSERT_TRUE(unreadable.refusesReads());
        auto settings = std::make_unique<SettingsShare>();
        (*settings)->getTree().setProperty("theme", false, nullptr);
        EXPECT_FALSE((*settings)->save());
        settings.reset();
    }
    // The text is unchanged, and the folder holds only the file: nothing was written over it or
    // beside it.
    EXPECT_EQ(settingsFile.loadFileAsString(), usersSettings);
    EXPECT_EQ(settingsFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    const auto lines = log.get();
    ASSERT_FALSE(lines.isEmpty());
    // The first log line names both the file's full path and the reason.
    EXPECT_TRUE(lines[0].contains(settingsFile.getFullPathName())) << lines[0];
    EXPECT_TRUE(lines[0].contains("could not be read")) << lines[0];
}

TEST_F(PluginSettingsTest, NothingIsWrittenOverSomethingNotARegularFileAndTheLogSaysWhatItIs)
{
#if defined(_WIN32)
    GTEST_SKIP() << "devices and FIFOs as POSIX systems have them";
#else
    int number = 0;
    for (const auto& c : thingsInTheWay()) {
        SCOPED_TRACE(c.what);
        const auto node =
            placeInTheWay(c, settingsFile, root.getChildFile("synced" + juce::String(++number) + "/node"));
        // An empty File means this kind of node could not be made here; the case is skipped and
        // reported at the end by skipWhatWasNotMade.
        if (node == juce::File())
            continue;

        LogLines log;
        auto settings = std::make_unique<SettingsShare>();
        (*settings)->getTree().setProperty("theme", true, nullptr);
        EXPECT_FALSE((*settings)->save());
        settings.reset();
        expectLeftAsItWas(c, settingsFile, node, log);

        // The folder is removed so that the next case places its node afresh.
        ASSERT_TRUE(settingsFile.getParentDirectory().deleteRecursively());
    }
    skipWhatWasNotMade();
#endif
}

TEST_F(PluginSettingsTest, SettingsDeletedWhileRunningAreWrittenAgainOnRelease)
{
    writeSettings("<SETTINGS theme=\"1\"/>");
    {
        SettingsShare settings;
        // The file vanishes while the store is held; on release it is written again and is not
        // treated as damaged.
        ASSERT_TRUE(settingsFile.deleteFile());
    }
    EXPECT_TRUE(settingsFile.loadFileAsString().contains("theme=\"1\""));
    EXPECT_FALSE(settingsFile.getSiblingFile("settings (unreadable).xml").exists());
}

TEST_F(PluginSettingsTest, LinkedPrivateFileIsSavedWhereTheLinkLeadsAndStaysPrivate)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links and permission bits as POSIX systems have them";
#else
    // Settings kept in a synced folder, linked into the user data folder.
    const auto real = root.getChildFile("synced/settings.xml");
    ASSERT_TRUE(real.getParentDirectory().createDirectory());
    ASSERT_TRUE(real.replaceWithText("<SETTINGS theme=\"1\" windowWidth=\"624\"/>"));
    // Owner-only permission bits, which must survive a save made through the link.
    ASSERT_TRUE(setPermissionBits(real, 0600));
    ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE(juce::File::createSymbolicLink(settingsFile, "../../../synced/settings.xml", false));
    {
        SettingsShare settings;
        EXPECT_TRUE((bool)settings->getTree()["theme"]);
        settings->getTree().setProperty("windowWidth", 500, nullptr);
    }
    EXPECT_TRUE(settingsFile.isSymbolicLink());
    EXPECT_EQ(settingsFile.getNativeLinkedTarget(), "../../../synced/settings.xml");
    EXPECT_TRUE(real.loadFileAsString().contains("<SETTINGS theme=\"1\" windowWidth=\"500\""));
    // The save went through the link into the real file and left its bits at 0600.
    EXPECT_EQ(permissionBits(real), 0600);
#endif
}

TEST_F(PluginSettingsTest, NoteMapTokens)
{
    const struct {
        const char* text;
        juce::Array<float> notes;
    } cases[] = {
        {"36 38\t40\r\n41", {36.0f, 38.0f, 40.0f, 41.0f}},
        {"1 2 3", {1.0f, 2.0f, 3.0f}},                          // fewer than 28 pass unchanged
        {"x 5 12abc -3 2.5", {0.0f, 5.0f, 12.0f, -3.0f, 2.5f}}, // a token without a number is 0
        {"\"7\" \"8 9\"", {7.0f, 8.0f}},                        // quotes hold a token together
        {"  1  2 \r\n", {1.0f, 2.0f}},                          // runs of separators count once
        {"", {}},
        {"1e-4000000000 3e38 1e39 -1e300", {0.0f, 3e38f, FLT_MAX, -FLT_MAX}}, // never past float's range
        {"1e4000000000", {std::numeric_limits<float>::infinity()}},
    };
    // Each token's leading number is read and clamped to float's finite range, except the last
    // case, where a far larger exponent yields infinity.
    for (const auto& c : cases)
        EXPECT_EQ(PluginSettings::parseMidiNotes(c.text), c.notes) << c.text;
}
} // namespace
