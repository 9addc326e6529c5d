/*
 * Checks the main editor window against fixed geometry on a 416 x 576 canvas: where every control
 * sits, the kit panel's columns and upright labels, and which control takes a click where controls
 * overlap. Two tests read pixels. One checks that a host gain value puts the thumb on its printed
 * tick and that a click on a tick sets that tick's value. The other checks that a gain cap never
 * covers its group's letters. The window-size tests run stored settings through openingSize, then
 * check scaling, remembering the size and the resize limits. A parameterised snapshot compares the
 * whole window in both themes at 1x and 2x against reference images.
 */
#include <gtest/gtest.h>

#include "editor/controls/custom_slider.h"
#include "editor/patch_message_tags.h"
#include "editor/resources/editor_resources.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;

// Pairs a component ID, as findControl looks it up, with its bounds on the unscaled canvas.
struct Placement {
    juce::String id;
    juce::Rectangle<int> bounds;
};

// Every control of the panel where the canvas puts it.
std::vector<Placement> layoutTable()
{
    std::vector<Placement> table;
    const char* lanes = "ABCDEFGH";
    for (int k = 0; k < 8; ++k) {
        // The lane letter is indexed by k, so k = 2 gives names such as "toggle Trig C Left".
        const juce::String lane(juce::String::charToString(lanes[k]));
        // Level LEDs and gain scales step 40 pixels per lane, while trigger toggles and their LEDs
        // step 32.
        table.push_back({"level " + juce::String(k), {33 + 40 * k, 257, 10, 10}});
        table.push_back({"scale " + juce::String(k), {32 + 40 * k, 168, 24, 96}});
        table.push_back({"toggle Trig " + lane + " Left", {84 + 32 * k, 532, 24, 24}});
        table.push_back({"toggle Trig " + lane + " Right", {84 + 32 * k, 420, 24, 24}});
        table.push_back({"led Trig " + lane + " Right", {104 + 32 * k, 432, 10, 10}});
        table.push_back({"led Trig " + lane + " Left", {78 + 32 * k, 534, 10, 10}});
        // Firing LEDs 8 to 15 sit in the right row at y 441 and 0 to 7 in the left row at y 525: k
        // = 0 gives "firing 8" at 91, 441 and "firing 0" at 91, 525.
        table.push_back({"firing " + juce::String(8 + k), {91 + 32 * k, 441, 10, 10}});
        table.push_back({"firing " + juce::String(k), {91 + 32 * k, 525, 10, 10}});
        // Numbering runs bottom-up: k = 0 gives "quantize led 7" at y 295 and k = 7 gives
        // "quantize led 0" at y 351.
        table.push_back({"quantize led " + juce::String(7 - k), {337, 295 + 8 * k, 10, 10}});
    }
    // The same reversed order applies here: "looper bars led 4" is at y 319 and "looper bars led
    // 0" at y 351.
    for (int j = 0; j < 5; ++j)
        table.push_back({"looper bars led " + juce::String(4 - j), {69, 319 + 8 * j, 10, 10}});
    const std::vector<Placement> single = {
        {"level 8", {361, 257, 10, 10}},
        {"scale 8", {360, 168, 24, 96}},
        {"trig points", {136, 456, 144, 64}},
        {"slider Fader", {128, 456, 160, 64}},
        {"slider Shaker", {360, 476, 24, 24}},
        {"toggle Shake Left", {300, 476, 24, 24}},
        {"toggle Shake Right", {324, 476, 24, 24}},
        {"led Shake Left", {302, 496, 10, 10}},
        {"led Shake Right", {326, 496, 10, 10}},
        {"shake firing left", {301, 473, 10, 10}},
        {"shake firing right", {325, 473, 10, 10}},
        {"slider Spread", {128, 392, 160, 24}},
        {"slider Skew", {32, 476, 24, 24}},
        {"toggle Invert Skew", {68, 476, 24, 24}},
        {"led Invert Skew", {70, 496, 10, 10}},
        {"slider Global Pitch", {360, 124, 24, 24}},
        {"slider Global Gain", {360, 160, 24, 112}},
        {"slider Quantize", {360, 316, 24, 24}},
        {"slider Looper Bars", {32, 328, 24, 24}},
        {"toggle Looper Enable", {84, 292, 24, 24}},
        {"led Looper Enable", {78, 304, 10, 10}},
        {"settings", {28, 28, 24, 24}},
        {"hint", {0, 560, 416, 16}},
    };
    table.insert(table.end(), single.begin(), single.end());
    return table;
}

TEST(EditorLayout, EveryControlSitsWhereTheCanvasPutsIt)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    const auto table = layoutTable();
    for (const auto& [id, bounds] : table) {
        auto* control = editor.findControl(id);
        // ASSERT ends the test at the first missing ID, so getBounds is never called through a
        // null pointer.
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->getBounds(), bounds) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
    // Per lane or group 9 parts, 5 looper bars LEDs, 23 single controls.
    EXPECT_EQ(table.size(), 72u + 5u + 23u);
    // Both layers span the whole unscaled canvas, and the popup layer stays above the content.
    EXPECT_EQ(editor.getContentLayer().getBounds(), juce::Rectangle<int>(0, 0, 416, 576));
    EXPECT_EQ(editor.getPopupLayer().getBounds(), juce::Rectangle<int>(0, 0, 416, 576));
    EXPECT_TRUE(editor.getPopupLayer().isAlwaysOnTop());
}

TEST(EditorLayout, KitPanelColumnsFollowThePanelRectangle)
{
    EditorRig rig;
    auto& panel = rig.openEditor().getKitPanel();
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(32, 72, 312, 192));
    for (int k = 0; k < 8; ++k) {
        const int x = 32 + 40 * k;
        // Filter, pitch and gain share the column's x and differ only in y and height.
        EXPECT_EQ(panel.getFilter(k)->getBounds(), juce::Rectangle<int>(x, 72, 24, 24)) << k;
        EXPECT_EQ(panel.getPitch(k)->getBounds(), juce::Rectangle<int>(x, 124, 24, 24)) << k;
        EXPECT_EQ(panel.getGain(k)->getBounds(), juce::Rectangle<int>(x, 160, 24, 112)) << k;
        // The label stands upright along x + 12 ... x + 36, from y 264 up to 168.
        auto* label = panel.getLabel(k);
        // The unrotated bounds are 96 wide and 24 tall; the transform turns them upright into a 24
        // x 96 rectangle whose bottom edge, 168 + 96 = 264, stays at the label's y.
        EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(x + 12, 264, 96, 24)) << k;
        const auto upright = label->getBounds().toFloat().transformedBy(label->getTransform());
        EXPECT_NEAR(upright.getX(), x + 12.0f, 1e-3f) << k;
        EXPECT_NEAR(upright.getY(), 168.0f, 1e-3f) << k;
        EXPECT_NEAR(upright.getWidth(), 24.0f, 1e-3f) << k;
        EXPECT_NEAR(upright.getHeight(), 96.0f, 1e-3f) << k;
    }
}

// The canvas area where a gain cap is opaque (its soft shadow left out), from the thumb image's own
// pixels.
juce::Rectangle<float> capArea(const CustomImageSlider& thumb)
{
    const auto image = EditorResources::gainThumb();
    // Starting from inverted extremes lets the first opaque pixel set all four edges.
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0xC0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const auto bounds = thumb.getBounds().toFloat();
    // The image is stretched over the thumb's bounds: if the image is twice the thumb's width, sx
    // is 0.5, so image column 10 lands 5 pixels into the thumb.
    const float sx = bounds.getWidth() / static_cast<float>(image.getWidth());
    const float sy = bounds.getHeight() / static_cast<float>(image.getHeight());
    // The + 1 counts both end columns and both end rows of the opaque box.
    return {bounds.getX() + static_cast<float>(left) * sx, bounds.getY() + static_cast<float>(top) * sy,
            static_cast<float>(right - left + 1) * sx, static_cast<float>(bottom - top + 1) * sy};
}

// The canvas area of a label's letters (their outlines, not the font's line) as its look draws them
// (from the top, 4 pixels down).
juce::Rectangle<float> letterArea(ModifiedLabel& label)
{
    juce::GlyphArrangement glyphs;
    const auto& look = label.getLook();
    // The very wide limit keeps the line from being curtailed.
    glyphs.addCurtailedLineOfText(look.getFont(), label.getText(), 0.0f, 0.0f, 1.0e6f, false);
    // The look's own justification is used, so the letters are measured where the look places them
    // within the label's width.
    glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), 0.0f, 4.0f, static_cast<float>(label.getWidth()),
                         static_cast<float>(label.getHeight()), juce::Justification(look.getTextJustification()));
    juce::Path outlines;
    glyphs.createPath(outlines);
    const auto local = outlines.getBounds();
    // The path is local to the label, so it is moved into panel coordinates and then put through
    // the label's transform, which stands it upright.
    return local.translated(static_cast<float>(label.getX()), static_cast<float>(label.getY()))
        .transformedBy(label.getTransform());
}

TEST(EditorLayout, GainCapsNeverCoverTheGroupNames)
{
    EditorRig rig;
    rig.writeKit("Kit01", "Morrowcast", {"Kicks", "Snares", "Hats", "Toms", "Perc", "Shakers", "Count A", "Count B"});
    // The processor is rebuilt so that it finds the newly written kit, and loading the kit gives
    // the eight labels their group names.
    rig.rebuildProcessor();
    auto& kits = rig.processor->getKitManager();
    kits.loadKit(*kits.findKit("Morrowcast", "Kit01"));
    auto& editor = rig.openEditor();
    tromvelix::test::pumpPendingMessages();
    auto& panel = editor.getKitPanel();
    // The sweep runs from the bottom of the gain range to its top, so caps are checked at both
    // ends and in between.
    for (const float decibels : {-72.0f, -40.0f, -20.0f, -6.0f, 6.0f}) {
        for (int k = 0; k < 8; ++k)
            rig.setParameter("Group" + juce::String(k + 1) + " Gain", decibels);
        // Queued parameter updates must move the thumbs before the caps are measured.
        tromvelix::test::pumpPendingMessages();
        for (int k = 0; k < 8; ++k) {
            auto* label = panel.getLabel(k);
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE(label->getText().isNotEmpty()) << k;
            const auto cap = capArea(panel.getGain(k)->getThumb());
            const auto letters = letterArea(*label);
            EXPECT_FALSE(cap.intersects(letters)) << label->getText() << " at " << decibels << " dB: cap "
                                                  << cap.toString() << ", letters " << letters.toString();
        }
    }
}

// Thumbs on top, and the hit areas that lie over other controls take their clicks.
TEST(EditorLayout, ClicksReachTheHitAreas)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    auto& content = editor.getContentLayer();
    const auto hitAt = [&content](int x, int y) {
        // getComponentAt returns the topmost child under the point; an empty ID means nothing was
        // hit.
        auto* hit = content.getComponentAt(x, y);
        return hit == nullptr ? juce::String() : hit->getComponentID();
    };
    EXPECT_EQ(hitAt(208, 488), "slider Fader"); // over the trigger-point display and the thumb
    EXPECT_EQ(hitAt(140, 500), "slider Fader");
    EXPECT_EQ(hitAt(372, 262), "slider Global Gain"); // over level LED 9
    EXPECT_EQ(hitAt(40, 210), "slider Group1 Gain");  // over the gain scale and the label
    EXPECT_EQ(hitAt(44, 84), "slider Group1 Filter");
    EXPECT_EQ(hitAt(40, 30), "settings");
}

// The major ticks a gain scale draws, as rows from its top (ink at the major's x, none at the
// minor-only x), so the test reads the marks off the picture rather than the formula.
std::vector<int> majorTickRows(juce::Component& scale)
{
    const auto image = tromvelix::test::renderComponent(scale);
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(5, y).getAlpha() != 0 && image.getPixelAt(1, y).getAlpha() == 0)
            rows.push_back(y);
    return rows;
}

// Every gain thumb agrees with its printed scale both ways: a host value puts the thumb's centre on
// its mark, and a click on a mark sets that mark's value.
TEST(EditorLayout, GainThumbsAndScalesAgree)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    // The marks run from high to low so that marks[m] pairs with rows[m], read from the top of the
    // scale.
    const float marks[] = {6.0f, 0.0f, -6.0f, -12.0f, -18.0f, -24.0f};
    for (int k = 0; k < 9; ++k) {
        const juce::String id = k < 8 ? "Group" + juce::String(k + 1) + " Gain" : juce::String("Global Gain");
        auto* scale = editor.findControl("scale " + juce::String(k));
        auto* slider = dynamic_cast<juce::Slider*>(editor.findControl("slider " + id));
        ASSERT_NE(scale, nullptr) << id;
        ASSERT_NE(slider, nullptr) << id;
        CustomSlider* gain = k < 8 ? editor.getKitPanel().getGain(k) : nullptr;
        auto* thumb = gain != nullptr ? &gain->getThumb() : nullptr;
        // The global gain (k = 8) has no kit panel slider, so its thumb is found as the 128-wide
        // image slider centred on the same x as its slider.
        if (thumb == nullptr)
            for (auto* child : editor.getContentLayer().getChildren())
                if (auto* image = dynamic_cast<CustomImageSlider*>(child);
                    image != nullptr && image->getBounds().getCentreX() == slider->getBounds().getCentreX() &&
                    image->getWidth() == 128)
                    thumb = image;
        ASSERT_NE(thumb, nullptr) << id;

        const auto rows = majorTickRows(*scale);
        ASSERT_GE(rows.size(), std::size(marks)) << id;
        auto& parameter = rig.parameter(id);
        for (size_t m = 0; m < std::size(marks); ++m) {
            // The scale's top is added to turn a row inside the scale into a canvas y.
            const float markY = static_cast<float>(scale->getY() + rows[m]);
            rig.setParameter(id, marks[m]);
            tromvelix::test::pumpPendingMessages();
            // Within one pixel, allowing for rounding between the value and the pixel row.
            EXPECT_NEAR(thumb->getBounds().toFloat().getCentreY(), markY, 1.0f) << id << " at " << marks[m] << " dB";

            // x 12 is the middle of a 24-wide slider; y is the centre of the mark's pixel row,
            // converted into slider-local coordinates.
            const auto event = tromvelix::test::mouseEventOn(*slider, {12.0f, markY + 0.5f - slider->getY()});
            slider->mouseDown(event);
            slider->mouseUp(event);
            // 1.5 / 96 of the normalised range is about one and a half rows of a 96-pixel scale.
            EXPECT_NEAR(parameter.getValue(), parameter.convertTo0to1(marks[m]), 1.5f / 96.0f)
                << id << " clicked at the " << marks[m] << " dB mark reads "
                << parameter.convertFrom0to1(parameter.getValue()) << " dB";
        }
    }
}

TEST(EditorWindowSize, OpensAtTheStoredSizeBroughtIntoTheLimits)
{
    struct Case {
        juce::var width, height;
        int expectedWidth, expectedHeight;
    };
    // Every invalid case falls back to 416 x 576; strings that read as numbers are accepted, and
    // an oversized request is clamped to 832 x 1152.
    const Case cases[] = {
        {{}, {}, 416, 576}, // missing
        {416, 576, 416, 576},
        {832, 1152, 832, 1152},
        {"832", "1152", 832, 1152}, // as the settings file stores it
        {624, 864, 624, 864},
        {10, 10, 416, 576},          // too small
        {100000, 5, 416, 576},       // off the aspect and out of the limits
        {100000, 100000, 832, 1152}, // too large
        {-500, 576, 416, 576},       // negative
        {"wide", "tall", 416, 576},  // not numbers
        {"1e400", "576", 416, 576},  // not finite
        {std::numeric_limits<double>::quiet_NaN(), 576, 416, 576},
        {600, 576, 416, 576}, // wider than the aspect: the height decides
    };
    for (const auto& c : cases) {
        const auto size = CustomAudioEditor::openingSize(c.width, c.height);
        EXPECT_EQ(size.getWidth(), c.expectedWidth) << c.width.toString() << " x " << c.height.toString();
        EXPECT_EQ(size.getHeight(), c.expectedHeight) << c.width.toString() << " x " << c.height.toString();
    }

    EditorRig rig;
    // Out-of-range stored settings must give the default size when an editor actually opens.
    rig.settingsTree().setProperty("windowWidth", 100000, nullptr);
    rig.settingsTree().setProperty("windowHeight", "-3", nullptr);
    auto& editor = rig.openEditor();
    EXPECT_EQ(editor.getWidth(), 416);
    EXPECT_EQ(editor.getHeight(), 576);
}

TEST(EditorWindowSize, ResizingScalesTheCanvasAndIsRemembered)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    EXPECT_EQ(editor.getWidth(), 416);
    EXPECT_EQ(editor.getHeight(), 576);
    // Opening writes nothing.
    EXPECT_FALSE(rig.settingsTree().hasProperty("windowWidth"));
    EXPECT_FALSE(rig.settingsTree().hasProperty("windowHeight"));

    // 832 / 416 gives a scale of 2; both layers take it, and the new size is written to the
    // settings.
    editor.setSize(832, 1152);
    EXPECT_EQ(editor.getScaleTransform(), juce::AffineTransform::scale(2.0f));
    EXPECT_EQ(editor.getContentLayer().getTransform(), juce::AffineTransform::scale(2.0f));
    EXPECT_EQ(editor.getPopupLayer().getTransform(), juce::AffineTransform::scale(2.0f));
    EXPECT_EQ(static_cast<int>(rig.settingsTree()["windowWidth"]), 832);
    EXPECT_EQ(static_cast<int>(rig.settingsTree()["windowHeight"]), 1152);

    // At 600 x 576 the height gives the scale: 576 / 576 = 1.
    editor.setSize(600, 576);
    EXPECT_EQ(editor.getScaleTransform(), juce::AffineTransform::scale(1.0f));
    // A zero size yields the identity transform rather than a zero scale.
    editor.setSize(0, 0);
    EXPECT_TRUE(editor.getScaleTransform().isIdentity());

    // The next editor opens at the last size.
    editor.setSize(624, 864);
    // Closing and reopening the editor reads back the stored width of 624, a scale of 1.5.
    rig.closeEditor();
    EXPECT_EQ(rig.openEditor().getWidth(), 624);
}

TEST(EditorWindowSize, ResizeLimitsAndAspect)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 416);
    EXPECT_EQ(constrainer->getMinimumHeight(), 576);
    EXPECT_EQ(constrainer->getMaximumWidth(), 832);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1152);
    // This is 416 / 576 rounded to float, so the exact comparison matches the stored ratio.
    EXPECT_EQ(constrainer->getFixedAspectRatio(), 0.7222222089767456);
    EXPECT_TRUE(editor.isResizable());
}

// The whole window, both themes, at 1x and 2x (the LEDs lit where a playing patch lights them).
class EditorSnapshot : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(EditorSnapshot, MatchesTheReference)
{
    const auto [bright, scale] = GetParam();
    EditorRig rig;
    rig.settingsTree().setProperty("theme", bright, nullptr);
    auto& editor = rig.openEditor();
    editor.setSize(416 * scale, 576 * scale);
    // These lit switches and the quantize setting light LEDs for the snapshot.
    rig.setParameter("Trig C Left", 1.0f);
    rig.setParameter("Trig F Right", 1.0f);
    rig.setParameter("Shake Right", 1.0f);
    rig.setParameter("Quantize", 3.0f);
    rig.setParameter("Fader", 0.3f);
    // Due timers must fire so that the parameter-driven displays update before rendering.
    ASSERT_TRUE(tromvelix::test::pumpTimersDueWithin(CustomAudioEditor::hintIntervalMs));
    editor.handlePatchMessage(tromvelix::test::listMessage(PatchMessageTags::trig, {2.0, 1.0}));
    editor.handlePatchMessage(
        tromvelix::test::listMessage(PatchMessageTags::groupRms, {1.0, 0.5, 0.25, 0.0, 0.0, 0.75, 0.0, 0.0, 0.6}));

    const auto name = juce::String(bright ? "editor_bright_" : "editor_dark_") + juce::String(scale) + "x";
    EXPECT_TRUE(tromvelix::test::matchesReference(tromvelix::test::renderComponent(editor), name.toStdString(), 8));
}

// Combine gives four cases: each theme flag at each scale, 1 and 2.
INSTANTIATE_TEST_SUITE_P(BothThemesBothScales, EditorSnapshot,
                         testing::Combine(testing::Bool(), testing::Values(1, 2)));

} // namespace
