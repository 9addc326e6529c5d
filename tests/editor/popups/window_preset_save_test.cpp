/*
 * Drives the preset save window and the overwrite question through the shared popup fixture.
 * Setting a name in the entry and clicking Confirm has one of three outcomes. The preset is saved
 * into the user folder and the window closes, or the window asks first when the file exists, or it
 * stays open with a notice for a refused name or a failed write. A successful save makes the file
 * the rig's current preset and clears the dirty flag, while a failure leaves both the current
 * preset and any existing file unchanged.
 */
#include "tests/editor/popups/popup_fixture.h"

#include <memory>

#include "editor/popups/save/window_preset_overwrite.h"
#include "editor/popups/save/window_preset_save.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"
#include "tests/support/write_protected_folder.h"

namespace tromvelix::test {
namespace {

class PopupSaveTest : public PopupFixture {
protected:
    void TearDown() override
    {
        // The folder lock is released before the fixture's own teardown runs.
        lockedFolder.reset();
        PopupFixture::TearDown();
    }

    WindowPresetSave& openSave()
    {
        manager->show(WindowManager::presetSave);
        // The dereference relies on show() having built a save window, which replaces any window
        // shown before.
        return *current<WindowPresetSave>();
    }

    // Confirms the save window with a name typed into its entry.
    void saveAs(const juce::String& name)
    {
        auto& window = openSave();
        // The text is set without the change notification that typing would send.
        window.getNameEntry().setText(name, juce::dontSendNotification);
        click(window.getConfirmButton());
    }

    // Makes the user folder refuse new files and renames on this thread until the test ends, also
    // when the tests run as root; false when the lock does not hold here.
    bool lockUserFolder()
    {
        lockedFolder = std::make_unique<WriteProtectedFolder>(user.getFullPathName().toStdString());
        // The lock is created on the fixture's user folder by its full path.
        return lockedFolder->refusesWrites();
    }

    std::unique_ptr<WriteProtectedFolder> lockedFolder;
};

TEST_F(PopupSaveTest, SavesUntitledSelectsItAndCloses)
{
    auto& window = openSave();
    EXPECT_EQ(window.getNameEntry().getText(), "untitled");
    setGain(-12.0f);
    // The rig is marked dirty so the test can see that the save clears the flag.
    rig->markDirty();
    click(window.getConfirmButton());

    const auto saved = user.getChildFile("untitled.preset");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(saved));
    EXPECT_FALSE(rig->isDirty());
}

TEST_F(PopupSaveTest, AnExistingNameAsksFirstAndConfirmOverwrites)
{
    // The existing file holds gain -30, so a reload can tell the old content from the new.
    const auto existing = makePreset(user.getChildFile("untitled.preset"), -30.0f);
    setGain(-3.0f);
    saveAs("untitled");

    auto* question = current<WindowPresetOverwrite>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getPresetFile(), existing);
    EXPECT_EQ(question->getQuestion(),
              "A preset with the name \"untitled\" already exists, would you like to overwrite?");
    // Asking the question selects nothing yet.
    EXPECT_FALSE(rig->getCurrentPreset().has_value()) << "nothing saved yet";

    click(question->getConfirmButton());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(existing));
    setGain(0.0f);
    rig->selectPreset(existing);
    // Setting gain to 0 and then reloading gives -3, which proves the confirm wrote the state
    // present at that moment, not the old -30.
    EXPECT_FLOAT_EQ(gain(), -3.0f) << "the file holds the new state";
}

TEST_F(PopupSaveTest, CancelOnTheQuestionReturnsToAFreshSaveWindow)
{
    const auto existing = makePreset(user.getChildFile("Mine.preset"), -30.0f);
    const auto before = existing.loadFileAsString();
    setGain(-3.0f);
    saveAs("Mine");
    ASSERT_NE(current<WindowPresetOverwrite>(), nullptr);
    // Cancel leads to a new save window whose entry is reset to "untitled", not "Mine", and the
    // existing file stays byte-for-byte the same.
    click(current<WindowPresetOverwrite>()->getCancelButton());
    auto* save = current<WindowPresetSave>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->getNameEntry().getText(), "untitled");
    EXPECT_EQ(existing.loadFileAsString(), before);

    click(save->getCancelButton());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
    // Cancel on the save window closes it without writing the default name.
    EXPECT_FALSE(user.getChildFile("untitled.preset").exists());
}

TEST_F(PopupSaveTest, RefusesNamesThatCannotBeAFileThereAndStaysOpen)
{
    // A current preset is selected first, so the test can show that refusals leave it in place.
    rig->selectPreset(makePreset(user.getChildFile("Current.preset")));
    // The refused names are the empty name, path separators, parent references, a drive prefix,
    // reserved device names in either case, a trailing dot and a trailing space.
    const juce::StringArray refused{"", "a/b", "a\\b", "..", "../escape", "C:x", "CON", "com1", "dot.", "space "};
    for (const auto& name : refused) {
        // Each saveAs opens a new save window in place of the previous one.
        saveAs(name);
        auto* window = current<WindowPresetSave>();
        ASSERT_NE(window, nullptr) << "[" << name << "]";
        EXPECT_EQ(window->getNotice(), WindowPresetSave::refusedName) << "[" << name << "]";
        EXPECT_EQ(window->getNameEntry().getText(), name) << "the name stays for correcting";
    }
    // The empty name created no bare ".preset" file, and "../escape" wrote nothing into the parent
    // folder.
    EXPECT_FALSE(user.getChildFile(".preset").exists());
    EXPECT_FALSE(user.getParentDirectory().getChildFile("escape.preset").exists());
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(user.getChildFile("Current.preset")));
}

TEST_F(PopupSaveTest, AFailedSaveIsShownAndNothingIsSelected)
{
    rig->selectPreset(makePreset(user.getChildFile("Current.preset")));
    // A folder stands where the file would go: it cannot be replaced by a preset.
    ASSERT_TRUE(user.getChildFile("Blocked.preset").getChildFile("inside").create().wasOk());
    saveAs("Blocked");
    auto* window = current<WindowPresetSave>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getNotice(), WindowPresetSave::saveFailed);
    // The folder standing in the way survives the failed save.
    EXPECT_TRUE(user.getChildFile("Blocked.preset").isDirectory());
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(user.getChildFile("Current.preset")));

    // The user folder vanished: nothing can be written into it.
    ASSERT_TRUE(user.deleteRecursively());
    // The first confirm fails because the folder is now missing; the second one, with a fresh
    // name, fails for the same reason.
    click(window->getConfirmButton()); // "Blocked" again, now a missing folder
    window->getNameEntry().setText("fresh", juce::dontSendNotification);
    click(window->getConfirmButton());
    // The same window object stays shown, so a failure does not rebuild the window.
    ASSERT_EQ(current<WindowPresetSave>(), window);
    EXPECT_EQ(window->getNotice(), WindowPresetSave::saveFailed);
    EXPECT_FALSE(user.getChildFile("fresh.preset").exists());
}

TEST_F(PopupSaveTest, AFailedOverwriteKeepsTheOldFileAndTheCurrentPreset)
{
    const auto current = makePreset(user.getChildFile("Current.preset"));
    const auto target = makePreset(user.getChildFile("Target.preset"), -30.0f);
    rig->selectPreset(current);
    const auto before = target.loadFileAsString();
    // The test stops here when the lock cannot hold on this system.
    ASSERT_TRUE(lockUserFolder());

    setGain(-3.0f);
    saveAs("Target");
    auto* question = this->current<WindowPresetOverwrite>();
    ASSERT_NE(question, nullptr);
    click(question->getConfirmButton());
    // A failed overwrite keeps the question window open and replaces its text with the failure
    // notice.
    ASSERT_EQ(this->current<WindowPresetOverwrite>(), question) << "the window stays open";
    EXPECT_EQ(question->getQuestion(), WindowPresetOverwrite::saveFailed);
    EXPECT_EQ(target.loadFileAsString(), before);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(current));
}

TEST_F(PopupSaveTest, TheEntryIsEditedInPlace)
{
    auto& window = openSave();
    auto& entry = window.getNameEntry();
    EXPECT_TRUE(entry.isEditableOnSingleClick());
    EXPECT_TRUE(entry.isEditableOnDoubleClick());
    // Losing focus keeps the typed text instead of discarding it.
    EXPECT_FALSE(entry.doesLossOfFocusDiscardChanges());
    EXPECT_EQ(entry.getLook().getTextJustification(), juce::Justification::centred);
    EXPECT_EQ(entry.getLook().getTextColour(), 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(entry.getLook().getFont().getHeight(), 20.0f);
}

} // namespace
} // namespace tromvelix::test

namespace tromvelix::test {
namespace {

// Renders the save window after the name "a/b" is refused and compares it with the stored
// reference image of that name.
TEST_F(PopupSaveTest, RefusalSnapshot)
{
    saveAs("a/b");
    EXPECT_TRUE(matchesReference(renderComponent(*manager->getCurrentWindow()), "popup_2_refused_name"));
}

} // namespace
} // namespace tromvelix::test
