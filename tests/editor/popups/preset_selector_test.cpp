/*
 * Tests the preset selector bar, built on the fixture's window manager and placed at 96 by 40.
 * They check how the shown name follows the preset controller: clean, modified, performance-only
 * changes, snapshot restores and cleared presets. They also cover special file names, cutting a
 * long name, previous/next stepping, the buttons that open windows, layout, and reference images
 * in both inks.
 */
#include "tests/editor/popups/popup_fixture.h"

#include "editor/popups/browser/window_preset_browser.h"
#include "editor/popups/frame/window_font.h"
#include "editor/popups/save/window_preset_save.h"
#include "editor/presets/preset_selector.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {
namespace {

class PresetSelectorTest : public PopupFixture {
protected:
    // The bar is built after the fixture's SetUp because it needs the manager that SetUp creates.
    void SetUp() override
    {
        PopupFixture::SetUp();
        bar = std::make_unique<PresetSelector>(*manager);
        bar->setBounds(288, 20, 96, 40);
    }

    void TearDown() override
    {
        // The bar is destroyed before the fixture resets the manager it refers to.
        bar.reset();
        PopupFixture::TearDown();
    }

    // The text the name button shows after the bar's next paint.
    juce::String shownName()
    {
        // The test relies on a paint of the bar to update what the name button holds.
        renderComponent(*bar);
        return bar->getNameButton().getName();
    }

    std::unique_ptr<PresetSelector> bar;
};

TEST_F(PresetSelectorTest, NameFollowsTheControllersMessages)
{
    const auto kick = makePreset(user.getChildFile("Kick Room.preset"), -6.0f);
    // With no preset current, the bar shows "select preset".
    EXPECT_EQ(shownName(), "select preset");

    rig->selectPreset(kick);
    ASSERT_TRUE(pumpMessagesUntil([&] { return shownName() == "Kick Room"; }));

    // The snapshot is taken while Kick Room is unmodified, so restoring it later must also clear
    // the mark.
    rig->takeSnapshot();
    setGain(-3.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return shownName() == "Kick Room*"; })) << shownName();

    // A performance control does not count as a change.
    rig->selectPreset(kick);
    // Only Gain counts as an edit. Moving Fader and letting timers run for 100 ms must leave the
    // name without its mark.
    auto* fader = rig->processor.parameters.getParameter("Fader");
    fader->setValueNotifyingHost(0.7f);
    ASSERT_TRUE(pumpTimersDueWithin(100));
    EXPECT_EQ(shownName(), "Kick Room");

    setGain(-1.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return shownName() == "Kick Room*"; }));
    rig->restoreSnapshot(); // taken while the preset was unmodified
    ASSERT_TRUE(pumpMessagesUntil([&] { return shownName() == "Kick Room"; }));

    // A host state restore clears the current preset.
    rig->selectPreset({});
    ASSERT_TRUE(pumpMessagesUntil([&] { return shownName() == "select preset"; }));
}

TEST_F(PresetSelectorTest, NameCases)
{
    struct Case {
        const char* relative; // below the user folder; nullptr: none current
        bool create, dirty;
        const char* shown;
    };
    // The cases share one rig and run in order. The "a.b" case follows a dirty case yet expects no
    // mark, so selecting a preset clears the modified state. "a.b" shows that only the last
    // extension is dropped.
    const Case cases[] = {
        {"Deep/Kick Room.preset", true, false, "Kick Room"},
        {"Kick Room.preset", true, true, "Kick Room*"},
        {"a.b.preset", true, false, "a.b"},
        {".preset", true, false, ".preset"},
        {"Gone.preset", false, false, "select preset"}, // selecting a missing file leaves none current
    };
    for (const auto& c : cases) {
        const auto file = user.getChildFile(c.relative);
        if (c.create)
            makePreset(file);
        rig->selectPreset(file);
        if (c.dirty)
            rig->markDirty();
        EXPECT_EQ(bar->displayedText(), c.shown) << c.relative;
    }
}

TEST_F(PresetSelectorTest, ALongNameIsCutBeforeTheModifiedMark)
{
    // The ink is set so that the text shows in the rendered images.
    bar->setTextColour(0xFFFFFFFFu);
    rig->selectPreset(makePreset(user.getChildFile("Breakbeat Workout In The Long Hall.preset")));
    const auto clean = renderComponent(*bar);
    const auto cleanText = bar->getNameButton().shownText();
    rig->markDirty();
    const auto modified = renderComponent(*bar);
    const auto& button = bar->getNameButton();
    const auto modifiedText = button.shownText();

    EXPECT_TRUE(cleanText.endsWith("...")) << cleanText;
    EXPECT_TRUE(modifiedText.endsWith("...*")) << modifiedText;
    EXPECT_TRUE(modifiedText.startsWith("Breakbeat")) << modifiedText;
    // Measured in the bar's own font (size 14, 0.1), the cut text with its mark fits the button's
    // width.
    EXPECT_LE(windowFont(14.0f, 0.1f).getStringWidthFloat(modifiedText), static_cast<float>(button.getWidth()));
    // What the musician sees differs, not only the text handed over.
    bool differs = false;
    for (int y = 0; y < clean.getHeight() && !differs; ++y)
        for (int x = 0; x < clean.getWidth() && !differs; ++x)
            differs = clean.getPixelAt(x, y) != modified.getPixelAt(x, y);
    EXPECT_TRUE(differs);

    // A name that fits is shown whole, mark and all.
    rig->selectPreset(makePreset(user.getChildFile("Kick.preset")));
    rig->markDirty();
    renderComponent(*bar);
    EXPECT_EQ(bar->getNameButton().shownText(), "Kick*");
}

TEST_F(PresetSelectorTest, ShowsAPresetThatVanishedAfterItWasLoaded)
{
    const auto file = makePreset(user.getChildFile("Short Lived.preset"));
    rig->selectPreset(file);
    ASSERT_TRUE(file.deleteFile());
    // The name comes from the stored path, not from the file still existing.
    EXPECT_EQ(bar->displayedText(), "Short Lived");
}

// The order is A, B, Sub/C, so presets in subfolders are included, and stepping wraps at both
// ends.
TEST_F(PresetSelectorTest, PreviousAndNextWrapAroundTheCurrentRoot)
{
    const auto a = makePreset(user.getChildFile("A.preset"), -1.0f);
    const auto b = makePreset(user.getChildFile("B.preset"), -2.0f);
    const auto c = makePreset(user.getChildFile("Sub/C.preset"), -3.0f);
    rig->selectPreset(a);

    const std::pair<CommonButton*, juce::File> steps[] = {
        {&bar->getNextButton(), b},     {&bar->getNextButton(), c},     {&bar->getNextButton(), a},
        {&bar->getPreviousButton(), c}, {&bar->getPreviousButton(), b},
    };
    for (const auto& [button, expected] : steps) {
        click(*button);
        ASSERT_TRUE(rig->getCurrentPreset().has_value());
        EXPECT_EQ(*rig->getCurrentPreset(), expected);
    }
    // The last step lands on B, whose saved gain is -2.
    EXPECT_FLOAT_EQ(gain(), -2.0f) << "the preset's state was applied";
}

// The user root holds no presets, so stepping finds nothing to load and the unsaved edit stays.
TEST_F(PresetSelectorTest, SteppingInAnEmptyRootChangesNothing)
{
    setGain(-4.0f);
    rig->markDirty();
    click(bar->getNextButton());
    click(bar->getPreviousButton());
    EXPECT_FALSE(rig->getCurrentPreset().has_value());
    EXPECT_TRUE(rig->isDirty());

    // Passing a folder to loadPreset loads nothing, so the dirty state survives.
    bar->loadPreset(user); // a folder
    EXPECT_TRUE(rig->isDirty());
}

TEST_F(PresetSelectorTest, ButtonsOpenTheBrowserAndTheSaveWindow)
{
    click(bar->getNameButton());
    EXPECT_NE(current<WindowPresetBrowser>(), nullptr);
    click(bar->getSaveButton());
    EXPECT_NE(current<WindowPresetSave>(), nullptr);
}

TEST_F(PresetSelectorTest, LayoutAndThemeInk)
{
    // The three 24 px buttons fill the right of the 96 px bar. The 88 px name button lies below
    // them, right-justified.
    bar->resized();
    EXPECT_EQ(bar->getSaveButton().getBounds(), juce::Rectangle<int>(24, 0, 24, 24));
    EXPECT_EQ(bar->getPreviousButton().getBounds(), juce::Rectangle<int>(48, 0, 24, 24));
    EXPECT_EQ(bar->getNextButton().getBounds(), juce::Rectangle<int>(72, 0, 24, 24));
    EXPECT_EQ(bar->getNameButton().getBounds(), juce::Rectangle<int>(0, 24, 88, 22));
    EXPECT_EQ(bar->getNameButton().getJustification(), juce::Justification::right);

    rig->selectPreset(makePreset(user.getChildFile("Kick Room.preset")));
    rig->markDirty();
    for (const auto& [ink, name] : {std::pair<juce::uint32, const char*>{0xFFFFFFFFu, "preset_bar_dark"},
                                    std::pair<juce::uint32, const char*>{0xFF000000u, "preset_bar_bright"}}) {
        bar->setTextColour(ink);
        // Each ink is rendered at scale 2 and compared with its own reference.
        EXPECT_TRUE(matchesReference(renderComponent(*bar, 2.0f), name));
    }
}

} // namespace
} // namespace tromvelix::test
