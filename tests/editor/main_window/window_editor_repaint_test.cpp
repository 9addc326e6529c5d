#include <gtest/gtest.h>

#include "editor/patch_message_tags.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesFor;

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
    // Until the window has settled: shown, exposed and painted.
    size_t settled = 0;
    do {
        settled = editor.painted.size();
        rig.playBlocks(20);
        pumpMessagesFor(300);
    } while (settled != editor.painted.size());

    editor.painted.clear();
    for (int i = 0; i < 20; ++i) {
        rig.playBlocks(5);
        pumpMessagesFor(20);
    }
    EXPECT_TRUE(editor.painted.empty()) << editor.painted.size() << " paints, the first "
                                        << editor.painted[0].toString();

    // A level that changes redraws its LED and nothing else.
    editor.handlePatchMessage(tromvelix::test::listMessage(PatchMessageTags::groupRms, {0, 0, 0, 0.8}));
    pumpMessagesFor(100);
    ASSERT_FALSE(editor.painted.empty());
    const auto led = editor.findControl("level 3")->getBoundsInParent().expanded(1);
    for (const auto& area : editor.painted)
        EXPECT_TRUE(led.contains(area)) << area.toString();
}

} // namespace
