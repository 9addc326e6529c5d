#include <gtest/gtest.h>

#include "editor/displays/event_async.h"
#include "editor/patch_message_tags.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpTimersDueWithin;

// Longer than the period of every timer of the editor (the hint's is the longest), with room for the
// window's repaint after them (at the display's refresh rate): once the timers due within it have
// fired, whatever a change asked the window for has been painted.
constexpr int everyEditorTimerMs = CustomAudioEditor::hintIntervalMs + 50;

// The window's background is painted wherever anything on the canvas is redrawn, so the areas it
// is asked to paint are the areas that changed.
class WatchedEditor : public CustomAudioEditor {
public:
    using CustomAudioEditor::CustomAudioEditor;
    void paint(juce::Graphics& g) override
    {
        painted.push_back(g.getClipBounds());
        CustomAudioEditor::paint(g);
    }
    std::vector<juce::Rectangle<int>> painted;
};

// An open window while the patch plays redraws only what changes: nothing while the fader rests.
TEST(WindowEditorRepaint, OnlyWhatChangesIsRedrawn)
{
    EditorRig rig;
    rig.setHostPlaying(true);
    WatchedEditor editor(*rig.processor);
    tromvelix::test::MouseDriver window(editor);
    // What the first blocks change (levels, the transport) is drawn before the window settles.
    rig.playBlocks(20);
    ASSERT_TRUE(pumpTimersDueWithin(everyEditorTimerMs));
    ASSERT_TRUE(window.waitUntilSettled(editor.painted));

    editor.painted.clear();
    for (int i = 0; i < 20; ++i) {
        rig.playBlocks(5);
        ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
    }
    ASSERT_TRUE(pumpTimersDueWithin(everyEditorTimerMs));
    EXPECT_TRUE(editor.painted.empty()) << editor.painted.size() << " paints, the first "
                                        << editor.painted[0].toString();

    // A level that changes redraws its LED and nothing else.
    editor.handlePatchMessage(tromvelix::test::listMessage(PatchMessageTags::groupRms, {0, 0, 0, 0.8}));
    ASSERT_TRUE(pumpMessagesUntil([&editor] { return !editor.painted.empty(); }));
    ASSERT_TRUE(pumpTimersDueWithin(everyEditorTimerMs));
    const auto led = editor.findControl("level 3")->getBoundsInParent().expanded(1);
    for (const auto& area : editor.painted)
        EXPECT_TRUE(led.contains(area)) << area.toString();
}

} // namespace
