/*
 * Drives whole editors through EditorRig. One test checks that choosing a theme in one editor's
 * settings window changes the theme of every open editor, even one that never opened a pop-up. The
 * other shows each pop-up kind over an editor, in both themes, and compares the rendered editor
 * with a stored reference image.
 */
#include <gtest/gtest.h>

#include "editor/popups/save/window_preset_overwrite.h"
#include "editor/popups/settings/window_settings.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {
namespace {

// Calls the component's press and release handlers directly at its centre, so nothing depends on
// the component being on screen or winning a hit test.
void click(juce::Component& component)
{
    const auto event = mouseEventOn(component, component.getLocalBounds().getCentre().toFloat());
    component.mouseDown(event);
    component.mouseUp(event);
}

TEST(PopupsInEditor, ThemeChosenInOneEditorsSettingsReachesEveryEditor)
{
    EditorRig first;
    EditorRig second;
    auto& editorFirst = first.openEditor();
    auto& editorSecond = second.openEditor();
    // Both editors start dark, so the bright click below has a visible change to cause.
    ASSERT_TRUE(editorFirst.isDarkTheme());

    click(editorFirst.getSettingsButton());
    auto* settings = dynamic_cast<WindowSettings*>(editorFirst.getWindowManager().getCurrentWindow());
    ASSERT_NE(settings, nullptr);
    // The settings window sits on the first editor's own pop-up layer. The second editor shows
    // nothing, so a theme change that reaches it cannot have come through a window of its own.
    EXPECT_EQ(settings->getParentComponent(), &editorFirst.getPopupLayer());
    EXPECT_EQ(editorSecond.getWindowManager().getCurrentWindow(), nullptr);

    click(settings->getBrightButton());
    for (auto* editor : {&editorFirst, &editorSecond}) {
        EXPECT_FALSE(editor->isDarkTheme());
        EXPECT_EQ(editor->getPresetSelector().getNameButton().getTextColour(), CustomAudioEditor::brightColours.ink);
    }
    click(settings->getDarkButton());
    for (auto* editor : {&editorFirst, &editorSecond}) {
        EXPECT_TRUE(editor->isDarkTheme());
        EXPECT_EQ(editor->getPresetSelector().getNameButton().getTextColour(), CustomAudioEditor::darkColours.ink);
    }
    first.closeEditor();
    second.closeEditor();
}

// Every pop-up over the editor, in both themes (the theme shows only in what a window leaves
// visible: nothing, since each covers the editor; the references prove it).
class PopupSnapshot : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(PopupSnapshot, MatchesTheReference)
{
    // Combine of Bool and Range(1, 6) yields kinds 1 to 5 in both themes, ten cases in all.
    const auto [bright, kind] = GetParam();
    EditorRig rig;
    rig.settingsTree().setProperty("theme", bright, nullptr);
    auto& processor = *rig.processor;
    const auto factory = processor.getFactoryFolder();
    // A Drums folder, four factory presets and a current preset give the browser and the save
    // windows real content to draw.
    ASSERT_TRUE(factory.getChildFile("Drums").createDirectory());
    for (const auto* name : {"Kick Room", "Snare Hall", "Broken Beat", "Shaker Loop"})
        ASSERT_TRUE(processor.savePreset(factory.getChildFile(juce::String(name) + ".preset")));
    processor.selectPreset(factory.getChildFile("Kick Room.preset"));

    auto& editor = rig.openEditor();
    auto& manager = editor.getWindowManager();
    manager.show(kind);
    // The overwrite window needs a file to name before it is drawn.
    if (auto* overwrite = dynamic_cast<WindowPresetOverwrite*>(manager.getCurrentWindow()))
        overwrite->setPresetFile(processor.getUserFolder().getChildFile("Kick Room.preset"));
    // Fires every timer due within the hint interval, so anything those timers change is already
    // painted when the snapshot is taken.
    ASSERT_TRUE(pumpTimersDueWithin(CustomAudioEditor::hintIntervalMs));

    const auto name = juce::String("popup_") + juce::String(kind) + (bright ? "_bright" : "_dark");
    EXPECT_TRUE(matchesReference(renderComponent(editor), name.toStdString(), 8));
    rig.closeEditor();
}

INSTANTIATE_TEST_SUITE_P(EachKindBothThemes, PopupSnapshot, testing::Combine(testing::Bool(), testing::Range(1, 6)));

} // namespace
} // namespace tromvelix::test
