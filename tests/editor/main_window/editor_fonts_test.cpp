#include <gtest/gtest.h>

#include <map>

#include "editor/controls/common_button.h"
#include "editor/popups/save/window_preset_save.h"
#include "editor/popups/window_manager.h"
#include "editor/resources/editor_resources.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpTimersDueWithin;

// A software renderer that counts every glyph it draws by the name of the typeface it is drawn in,
// so a test sees which faces a component really used, whatever fonts the machine has.
class GlyphFaceRecorder : public juce::LowLevelGraphicsSoftwareRenderer {
public:
    GlyphFaceRecorder(const juce::Image& image, std::map<juce::String, int>& glyphsByFace)
        : juce::LowLevelGraphicsSoftwareRenderer(image),
          faces(glyphsByFace)
    {
    }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& transform) override
    {
        auto typeface = getFont().getTypefacePtr();
        ++faces[typeface != nullptr ? typeface->getName() : juce::String("<none>")];
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, transform);
    }

private:
    std::map<juce::String, int>& faces;
};

void paintRecording(juce::Component& component, std::map<juce::String, int>& faces)
{
    juce::Image image(juce::Image::ARGB, std::max(component.getWidth(), 1), std::max(component.getHeight(), 1), true,
                      juce::SoftwareImageType());
    GlyphFaceRecorder context(image, faces);
    juce::Graphics g(context);
    component.paintEntireComponent(g, true);
}

juce::String describe(const std::map<juce::String, int>& faces)
{
    juce::String text;
    for (const auto& [face, count] : faces)
        text << face << ": " << count << " glyphs; ";
    return text;
}

// Every text the editor draws, the play hint and every pop-up included, is in the shipped typeface,
// never in whatever the machine's default sans-serif happens to be.
TEST(EditorFonts, EveryTextIsInTheShippedTypeface)
{
    const auto shipped = EditorResources::typeface();
    ASSERT_NE(shipped, nullptr);
    const auto shippedName = shipped->getName();

    EditorRig rig;
    auto& editor = rig.openEditor();
    rig.setHostPlaying(false);
    rig.setParameter("Quantize", 3.0f);
    ASSERT_TRUE(pumpTimersDueWithin(CustomAudioEditor::hintIntervalMs));
    ASSERT_TRUE(editor.getHintLabel().isVisible());

    const auto expectOnlyShipped = [&](juce::Component& component, const juce::String& what) {
        std::map<juce::String, int> faces;
        paintRecording(component, faces);
        EXPECT_GT(faces[shippedName], 0) << what << ": " << describe(faces);
        EXPECT_EQ(faces.size(), 1u) << what << ": " << describe(faces);
    };
    expectOnlyShipped(editor, "the editor with the play hint");

    auto& manager = editor.getWindowManager();
    for (int kind = 1; kind <= 5; ++kind) {
        manager.show(kind);
        expectOnlyShipped(editor, "pop-up kind " + juce::String(kind));
    }

    // The save window with its notice, and with its name entry open for editing.
    manager.show(WindowManager::presetSave);
    auto* save = dynamic_cast<WindowPresetSave*>(manager.getCurrentWindow());
    ASSERT_NE(save, nullptr);
    save->getNameEntry().setText("CON", juce::dontSendNotification);
    save->confirm();
    ASSERT_TRUE(save->getNotice().isNotEmpty());
    save->getNameEntry().showEditor();
    expectOnlyShipped(editor, "the save window, refused and editing");
    manager.show(WindowManager::none);

    // A plain text button, in any state.
    CommonButton button("Text");
    button.setBounds(0, 0, 96, 32);
    expectOnlyShipped(button, "a common button");
}

} // namespace
