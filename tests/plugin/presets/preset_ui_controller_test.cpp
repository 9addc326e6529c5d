// The preset controller on temporary folders: listing, stepping, saving, naming, selecting,
// snapshots, and the messages the preset bar redraws on.

#include "tests/plugin/presets/preset_rig.h"
#include "tests/plugin/state/saved_work_fixture.h"
#include "tests/support/counting_allocator.h"

#include "processor/state/state_blob.h"

#include <thread>

namespace {
// Each test gets a fresh "User Presets" folder under userBase and a fresh "Factory Presets" folder
// under machineBase, both from the base fixture, plus a PresetRig whose action messages go into
// log.
class PresetControllerTest : public SavedWorkFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because userBase, machineBase and root are used only after
        // it.
        SavedWorkFixture::SetUp();
        userFolder = userBase.getChildFile("User Presets");
        factoryFolder = machineBase.getChildFile("Factory Presets");
        // ASSERT here ends the set-up at once if a folder cannot be made, so the test body does
        // not run against a missing folder.
        ASSERT_TRUE(userFolder.createDirectory());
        ASSERT_TRUE(factoryFolder.createDirectory());
        // The rig is built only once both folders exist, and the log is attached straight away so
        // every later message is recorded.
        rig = std::make_unique<PresetRig>(userFolder, factoryFolder);
        rig->addActionListener(&log);
    }

    void TearDown() override
    {
        // Tear-down runs in the reverse order of set-up: detach the log, destroy the rig, then let
        // the base fixture remove its folders.
        rig->removeActionListener(&log);
        rig.reset();
        SavedWorkFixture::TearDown();
    }

    // A preset that sets "Gain" (and nothing else) to `gain`.
    static juce::File writePreset(const juce::File& file, float gain = -32.0f)
    {
        // createDirectory also makes missing parent folders, which lets names such as
        // "sub/deeper/z.preset" be written; EXPECT is used because ASSERT cannot return from a
        // function with a value.
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        const auto text = "<TROMVELIX provider=\"Morrowcast\" kit=\"Kit01\"><PARAM id=\"Gain\" value=\"" +
                          juce::String(gain) + "\"/></TROMVELIX>";
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // Messages are posted, so they are pumped first; clearing the log afterwards means each call
    // returns only what arrived since the previous call.
    juce::StringArray deliveredMessages()
    {
        pumpMessages();
        auto messages = log.messages;
        log.messages.clear();
        return messages;
    }

    juce::File userFolder, factoryFolder;
    std::unique_ptr<PresetRig> rig;
    ActionLog log;
};

// The name only matches if it ends in ".preset" in exactly that case. So ".preset" counts, while
// "x.PRESET", "y.preset.bak", "preset" and "notes.txt" do not. Subfolders at any depth are
// searched.
TEST_F(PresetControllerTest, ListingIsRecursiveExactAboutTheExtensionAndSortedByPathIgnoringCase)
{
    for (auto* name : {"b.preset", "A.preset", "sub/c.preset", "Sub2/a.preset", "sub/deeper/z.preset", ".preset",
                       "x.PRESET", "y.preset.bak", "preset", "notes.txt"})
        writePreset(userFolder.getChildFile(name));

    juce::StringArray listed;
    for (const auto& file : rig->listPresets(userFolder))
        listed.add(file.getRelativePathFrom(userFolder));
    // Comparing "sub/…" with "Sub2/…" ignoring case puts '/' (0x2F) before '2' (0x32). Within
    // "sub", "c.preset" comes before "deeper/z.preset" because 'c' < 'd'.
    EXPECT_EQ(listed, juce::StringArray(
                          {".preset", "A.preset", "b.preset", "sub/c.preset", "sub/deeper/z.preset", "Sub2/a.preset"}));

    // A missing folder and a default-constructed File both give an empty list rather than an
    // error.
    EXPECT_TRUE(rig->listPresets(userFolder.getChildFile("missing")).isEmpty());
    EXPECT_TRUE(rig->listPresets(juce::File()).isEmpty());
}

// With no current preset, stepping uses the factory folder. Otherwise it uses whichever root holds
// the current preset, searched recursively and ordered as listPresets orders it; both ends wrap
// around.
TEST_F(PresetControllerTest, SteppingWrapsWithinTheCurrentPresetsRootFolder)
{
    const auto f1 = writePreset(factoryFolder.getChildFile("f1.preset"));
    const auto f2 = writePreset(factoryFolder.getChildFile("f2.preset"));
    const auto u1 = writePreset(userFolder.getChildFile("u1.preset"));
    const auto u2 = writePreset(userFolder.getChildFile("deep/er/u2.preset"));
    const auto u3 = writePreset(userFolder.getChildFile("u3.preset"));
    const auto gone = writePreset(userFolder.getChildFile("gone.preset"));

    // The user tree sorts as deep/er/u2, gone, u1, u3. So u2 is first (previous wraps to u3, next
    // is gone) and u3 is last (next wraps to u2). Once gone is deleted, it is no longer in the
    // list, so stepping falls back to the last and first entries, u3 and u2.
    const struct {
        const char* what;
        juce::File select;
        bool deleteAfterSelecting;
        juce::File previous, next;
    } cases[] = {
        {"no current preset: the factory folder's last and first", {}, false, f2, f1},
        {"first factory preset", f1, false, f2, f2},
        {"user preset in a subfolder: the whole user tree in path order", u2, false, u3, gone},
        {"last user preset wraps to the first", u3, false, u1, u2},
        {"current preset deleted: last and first of its root", gone, true, u3, u2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Selecting a default File in the first case clears any current preset before that case's
        // checks.
        rig->selectPreset(c.select);
        if (c.deleteAfterSelecting)
            ASSERT_TRUE(c.select.deleteFile());
        EXPECT_EQ(rig->getPreviousPreset(), c.previous);
        EXPECT_EQ(rig->getNextPreset(), c.next);
        // A default File selection reads back as an empty optional; every other case reads back as
        // the file it selected.
        EXPECT_EQ(rig->getCurrentPreset(),
                  c.select == juce::File() ? std::optional<juce::File>() : std::optional<juce::File>(c.select));
    }
}

// With no presets, both steps give a default File. With exactly one preset, both steps give that
// preset, whether or not it is selected.
TEST_F(PresetControllerTest, SteppingWithOneOrNoPresets)
{
    EXPECT_EQ(rig->getPreviousPreset(), juce::File());
    EXPECT_EQ(rig->getNextPreset(), juce::File());

    const auto only = writePreset(factoryFolder.getChildFile("only.preset"));
    for (const auto& current : {juce::File(), only}) {
        rig->selectPreset(current);
        EXPECT_EQ(rig->getPreviousPreset(), only);
        EXPECT_EQ(rig->getNextPreset(), only);
    }
}

TEST_F(PresetControllerTest, CurrentFolderComparesPathsIgnoringCase)
{
    const auto preset = writePreset(userFolder.getChildFile("sub/p.preset"));
    // Only the text case of the path changes. The folder is not recreated, so a match depends on
    // the controller comparing paths without regard to case.
    const auto userInOtherCase = juce::File(userFolder.getFullPathName().toUpperCase());
    PresetRig other(userInOtherCase, factoryFolder);

    // Before any selection, the current folder is the factory folder.
    EXPECT_EQ(other.getCurrentFolder(), factoryFolder);
    other.selectPreset(preset);
    // The reported folder is the rig's own spelling of the user root, not the spelling found on
    // disk.
    EXPECT_EQ(other.getCurrentFolder(), userInOtherCase);

    // A preset under root, outside both preset folders, belongs to no root: the current folder is
    // a default File, and there is nothing to step to.
    other.selectPreset(writePreset(root.getChildFile("elsewhere.preset")));
    EXPECT_EQ(other.getCurrentFolder(), juce::File());
    EXPECT_EQ(other.getNextPreset(), juce::File());
}

TEST_F(PresetControllerTest, UserPresetFileAcceptsOnlyPlainFileNames)
{
    // Names that only begin with a reserved device word ("COM10", "CONSOLE", "nul-ish") are
    // accepted. Each accepted name lands directly in the user folder with ".preset" appended.
    for (auto* name : {"untitled", "", "My Kit 2", "~", "a.b", "-x", " leading space", "COM10", "CONSOLE", "nul-ish"}) {
        const auto file = rig->getUserPresetFile(juce::String::fromUTF8(name));
        ASSERT_TRUE(file.has_value()) << name;
        EXPECT_EQ(file->getFileName(), juce::String::fromUTF8(name) + ".preset") << name;
        EXPECT_EQ(file->getParentDirectory(), userFolder) << name << " -> " << file->getFullPathName();
    }
    EXPECT_EQ(rig->getUserPresetFile(juce::String::fromUTF8("\xc3\x9cnic\xc3\xb8"
                                                            "de"))
                  ->getParentDirectory(),
              userFolder);

    // Refused: path separators and dot segments, drive prefixes, reserved device names in any case
    // (even with an extension or a space before it), trailing dots or spaces, the characters
    // a<>|?*" forbid, and control characters.
    for (auto* name : {"../x", "..",  ".",   "/etc/x", "sub/x", "sub\\x", "C:x",        "C:",        "CON",
                       "con",  "Nul", "AUX", "PRN",    "COM1",  "lpt9",   "CON.backup", "con .x",    "x.",
                       "x ",   "a<b", "a>b", "a|b",    "a?b",   "a*b",    "a\"b",       "tab\tname", "line\nbreak"})
        EXPECT_FALSE(rig->getUserPresetFile(name).has_value()) << name;
    EXPECT_FALSE(rig->getUserPresetFile(juce::String::fromUTF8("COM\xc2\xb9")).has_value());
    // 248 characters plus the seven of ".preset" make 255, the longest accepted; 250 would make
    // 257.
    EXPECT_FALSE(rig->getUserPresetFile(juce::String::repeatedString("n", 250)).has_value());
    EXPECT_TRUE(rig->getUserPresetFile(juce::String::repeatedString("n", 248)).has_value());
}

TEST_F(PresetControllerTest, SavingReplacesTheTargetWithTheCurrentStateAndSelectsNothing)
{
    const auto target = writePreset(userFolder.getChildFile("mine.preset"), -13.0f);
    rig->processor.set("Gain", -51.0f);
    rig->processor.set("Spread", 0.25f);
    // Setting Gain and Spread has already marked the preset modified; saving must leave that flag
    // exactly as it was.
    const auto dirtyBefore = rig->isDirty();

    ASSERT_TRUE(rig->savePreset(target));
    // The file holds the blob of the captured state, not the old -13 text, and after saving
    // nothing is selected.
    EXPECT_EQ(target.loadFileAsString(), juce::String(stateToBlob(rig->captureState()).toString()));
    EXPECT_EQ(rig->getCurrentPreset(), std::nullopt);
    EXPECT_EQ(rig->isDirty(), dirtyBefore);
    // The recursive count of 1 shows that no temporary or backup file is left beside the target.
    EXPECT_EQ(userFolder.findChildFiles(juce::File::findFilesAndDirectories, true).size(), 1); // nothing left beside it

    // A new file in a new place works the same.
    const auto fresh = *rig->getUserPresetFile("fresh");
    ASSERT_TRUE(rig->savePreset(fresh));
    EXPECT_TRUE(readStateFile(fresh).isEquivalentTo(rig->captureState()));
}

// The save follows the link and writes into the real file. Afterwards the link is still a link to
// the same path, and the real file keeps its 0600 owner-only permission bits.
TEST_F(PresetControllerTest, SavingOntoALinkedPrivatePresetWritesWhereTheLinkLeads)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links and permission bits as POSIX systems have them";
#else
    // A preset the user keeps in a folder of their own, linked into the user presets folder.
    const auto real = writePreset(root.getChildFile("mine/Groove.preset"), -13.0f);
    ASSERT_TRUE(setPermissionBits(real, 0600));
    const auto link = userFolder.getChildFile("Groove.preset");
    ASSERT_TRUE(juce::File::createSymbolicLink(link, real.getFullPathName(), false));
    rig->processor.set("Gain", -51.0f);

    ASSERT_TRUE(rig->savePreset(link));
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(link.getNativeLinkedTarget(), real.getFullPathName());
    EXPECT_TRUE(readStateFile(real).isEquivalentTo(rig->captureState()));
    EXPECT_EQ(permissionBits(real), 0600);
    EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1); // nothing left beside it
#endif
}

TEST_F(PresetControllerTest, TheLongestNamesTheCheckPassesSave)
{
    // 60 notes make 240 UTF-8 bytes and 120 UTF-16 units; 62 notes make 248 bytes, the same byte
    // count as the longest ASCII name.
    const auto note = juce::String::fromUTF8("\xf0\x9f\x8e\xb5"); // four bytes in UTF-8, two units in UTF-16
    for (const auto& name : {juce::String::repeatedString("n", 248), juce::String::repeatedString(note, 60),
                             juce::String::repeatedString(note, 62)}) {
        SCOPED_TRACE(name.getNumBytesAsUTF8());
        const auto file = rig->getUserPresetFile(name);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(rig->savePreset(*file));
        EXPECT_TRUE(readStateFile(*file).isEquivalentTo(rig->captureState()));
        // Deleting each file before the next name keeps the empty-folder check valid for every
        // case.
        EXPECT_TRUE(file->deleteFile());
        EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0); // nothing left behind
    }
}

TEST_F(PresetControllerTest, FailedOrRefusedSaveLeavesTheOldFileWhole)
{
    const auto target = writePreset(userFolder.getChildFile("keep.preset"), -13.0f);
    const auto old = target.loadFileAsString();
    rig->processor.set("Gain", -51.0f);

    // A save into a folder that does not exist fails without creating that folder. Saving onto a
    // folder, or onto a default File, also fails.
    EXPECT_FALSE(rig->savePreset(userFolder.getChildFile("missing folder/x.preset")));
    EXPECT_FALSE(userFolder.getChildFile("missing folder").exists());
    EXPECT_FALSE(rig->savePreset(userFolder));
    EXPECT_FALSE(rig->savePreset(juce::File()));

    // With the folder locked, the save is refused, the old text survives byte for byte, and no
    // stray file appears.
    ASSERT_TRUE(lockFolder(userFolder));
    EXPECT_FALSE(rig->savePreset(target));
    EXPECT_EQ(target.loadFileAsString(), old);
    EXPECT_EQ(userFolder.findChildFiles(juce::File::findFilesAndDirectories, true).size(), 1);
}

TEST_F(PresetControllerTest, SavingOntoSomethingNotARegularFileLeavesItAsItWas)
{
#if defined(_WIN32)
    GTEST_SKIP() << "devices and FIFOs as POSIX systems have them";
#else
    rig->processor.set("Gain", -51.0f);
    // Each case gets its own folder (mine1/node, mine2/node, …), so nodes left by earlier cases
    // cannot collide.
    int number = 0;
    for (const auto& c : thingsInTheWay()) {
        SCOPED_TRACE(c.what);
        const auto target = userFolder.getChildFile("Groove.preset");
        const auto node = placeInTheWay(c, target, root.getChildFile("mine" + juce::String(++number) + "/node"));
        // A case whose node could not be made here is passed over.
        if (node == juce::File())
            continue;

        // Lines logged during the failed save are captured and handed to expectLeftAsItWas for its
        // checks.
        LogLines logged;
        EXPECT_FALSE(rig->savePreset(target));
        expectLeftAsItWas(c, target, node, logged);

        // A link is removed on its own; anything else is removed together with its contents, ready
        // for the next case.
        ASSERT_TRUE(target.isSymbolicLink() ? target.deleteFile() : target.deleteRecursively());
    }
    skipWhatWasNotMade();
#endif
}

TEST_F(PresetControllerTest, SelectingAppliesThePresetClearsTheFlagAndAnnouncesDirtyFirst)
{
    const auto preset = writePreset(userFolder.getChildFile("p.preset"), -13.0f);
    rig->processor.set("Spread", 0.25f);
    // Spread is not a performance control, so changing it marks the preset modified, and exactly
    // one "dirty" is sent.
    EXPECT_EQ(deliveredMessages(), juce::StringArray("dirty"));
    ASSERT_TRUE(rig->isDirty());

    rig->selectPreset(preset);
    EXPECT_EQ(rig->processor.valueOf("Gain"), -13.0f);
    EXPECT_EQ(rig->processor.valueOf("Spread"), 0.25f); // the preset leaves it out
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(preset));
    EXPECT_FALSE(rig->isDirty());
    // The flag was already set when the preset was applied, so applying it sent no second "dirty".
    EXPECT_EQ(deliveredMessages(), juce::StringArray("selected-preset"));

    // The apply itself modifies the parameters: that "dirty" arrives before the selection.
    const auto other = writePreset(userFolder.getChildFile("q.preset"), -51.0f);
    rig->selectPreset(other);
    EXPECT_EQ(rig->processor.valueOf("Gain"), -51.0f);
    EXPECT_FALSE(rig->isDirty());
    // After the first selection the flag was clear, so the Gain change from -13 to -51 sets it
    // again. That sends "dirty" before "selected-preset", and the selection then clears the flag.
    EXPECT_EQ(deliveredMessages(), juce::StringArray({"dirty", "selected-preset"}));
}

// An empty path, a missing file or a folder leaves nothing selected. A readable file that is not
// XML still becomes current, and neither case changes any parameter.
TEST_F(PresetControllerTest, SelectingNothingUsableClearsTheCurrentPreset)
{
    const auto preset = writePreset(userFolder.getChildFile("p.preset"));
    const auto notXml = userFolder.getChildFile("broken.preset");
    ASSERT_TRUE(notXml.replaceWithText("this is not a preset"));

    const struct {
        const char* what;
        juce::File file;
        bool becomesCurrent;
    } cases[] = {
        {"empty path", juce::File(), false},
        {"missing file", userFolder.getChildFile("missing.preset"), false},
        {"folder", userFolder, false},
        {"text that is not XML", notXml, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a selected preset with Spread changed and the flag set. Pending
        // messages are drained so that only the selection's messages are compared.
        rig->selectPreset(preset);
        rig->processor.set("Spread", 0.125f);
        rig->markDirty();
        deliveredMessages();
        const auto gain = rig->processor.valueOf("Gain");

        rig->selectPreset(c.file);
        EXPECT_EQ(rig->getCurrentPreset().has_value(), c.becomesCurrent);
        EXPECT_FALSE(rig->isDirty());
        EXPECT_EQ(rig->processor.valueOf("Gain"), gain);
        EXPECT_EQ(rig->processor.valueOf("Spread"), 0.125f);
        EXPECT_EQ(deliveredMessages(), juce::StringArray("selected-preset"));
    }
}

// A snapshot holds three things: the parameter state, the current preset and the modified flag.
// Restoring it brings back all three, whichever preset and values came in between.
TEST_F(PresetControllerTest, SnapshotRestoresStatePresetAndFlag)
{
    const auto a = writePreset(userFolder.getChildFile("a.preset"), -13.0f);
    const auto b = writePreset(userFolder.getChildFile("b.preset"), -51.0f);

    for (const bool dirtyWhenTaken : {false, true}) {
        SCOPED_TRACE(dirtyWhenTaken ? "taken while modified" : "taken while clean");
        rig->selectPreset(a);
        if (dirtyWhenTaken)
            rig->processor.set("Spread", 0.75f);
        const auto taken = rig->captureState();
        rig->takeSnapshot();

        rig->selectPreset(b);
        // Changing Base Note after selecting b makes the state differ from both presets.
        rig->processor.set("Base Note", 100.0f);
        deliveredMessages();

        rig->restoreSnapshot();
        EXPECT_TRUE(rig->captureState().isEquivalentTo(taken));
        EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(a));
        EXPECT_EQ(rig->isDirty(), dirtyWhenTaken);
        const auto messages = deliveredMessages();
        // Only the last message is checked, because the restore's own parameter changes may send
        // "dirty" ahead of it.
        EXPECT_EQ(messages.strings.getLast(), "restore-state");
    }
}

TEST_F(PresetControllerTest, RestoreWithoutSnapshotDoesNothing)
{
    // The Gain change sets the flag. With no snapshot taken, restoring changes neither the value
    // nor the flag and sends nothing.
    rig->processor.set("Gain", -13.0f);
    deliveredMessages();
    rig->restoreSnapshot();
    EXPECT_EQ(rig->processor.valueOf("Gain"), -13.0f);
    EXPECT_TRUE(rig->isDirty());
    EXPECT_TRUE(deliveredMessages().isEmpty());
}

// As the host's audio thread does under automation: "dirty" is still sent, from the message
// thread, once.
TEST_F(PresetControllerTest, DirtyFromAnotherThreadAllocatesAndLocksNothingThereAndIsAnnouncedOnce)
{
    // Starting at 1 makes the check fail if the thread never writes its counts.
    tromvelix::test::AllocationCounter::Counts counts;
    counts.allocations = 1;
    std::thread audio([&] {
        // The counter lives inside the thread, so it covers only the hundred markDirty calls.
        tromvelix::test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            rig->markDirty();
        counts = counter.counts();
    });
    audio.join();

    EXPECT_EQ(counts.allocations, 0u);
    // Locks are checked only where the counter is able to count them.
    if (tromvelix::test::AllocationCounter::countsLocks())
        EXPECT_EQ(counts.locks, 0u);
    EXPECT_TRUE(rig->isDirty());
    EXPECT_TRUE(pumpUntil([this] { return !log.messages.isEmpty(); }));
    // Every tick of the controller's timer due within 100 ms has had its turn by then.
    ASSERT_TRUE(tromvelix::test::dispatchTimersDueWithin(100));
    // A hundred calls from the other thread, one "dirty" delivered.
    EXPECT_EQ(deliveredMessages(), juce::StringArray("dirty"));
}
} // namespace
