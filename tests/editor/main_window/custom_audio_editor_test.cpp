/*
 * Opens a CustomAudioEditor through an EditorRig and checks what its displays show. It covers trig
 * and group RMS list messages passed straight to handlePatchMessage, the patch's own replies while
 * blocks play, the play hint, the quantize switches and the theme taken from the settings tree.
 * Controls are looked up by string id with findControl and cast to their display type. Updates
 * that go through timers are checked only after pumpTimersDueWithin has run the timers due within
 * the named interval.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/displays/event_async.h"
#include "editor/patch_message_tags.h"
#include "editor/resources/editor_resources.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::listMessage;
using tromvelix::test::pumpTimersDueWithin;

// These are inputs that no numeric conversion may take as they are; the cases below expect them to
// be ignored or clamped.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Throws instead of returning through a null pointer, so a missing or differently typed control
// ends the test with its id in the message.
LedSmall& smallLed(CustomAudioEditor& editor, const juce::String& id)
{
    auto* led = dynamic_cast<LedSmall*>(editor.findControl(id));
    if (led == nullptr)
        throw std::runtime_error("no LED " + id.toStdString());
    return *led;
}

// Which firing LEDs (16 lanes, then shake left and right) are lit.
std::vector<int> litFiringLeds(CustomAudioEditor& editor)
{
    std::vector<int> lit;
    for (int i = 0; i < 16; ++i)
        if (smallLed(editor, "firing " + juce::String(i)).getBrightness() > 0.0f)
            lit.push_back(i);
    // Any brightness above zero counts as lit.
    if (smallLed(editor, "shake firing left").getBrightness() > 0.0f)
        lit.push_back(16);
    if (smallLed(editor, "shake firing right").getBrightness() > 0.0f)
        lit.push_back(17);
    return lit;
}

TEST(EditorMessages, TrigFlashesTheFiringLedOfItsSlot)
{
    struct Case {
        std::vector<double> items;
        std::vector<int> lit; // 16 = left shake LED, 17 = right shake LED
    };
    // Only the first item picks the LED: 3.0 with 1.0 and 12.0 with 0.5 each light one lane. From
    // 16 up, even indices (16, 18) land on the left shake LED and odd ones (17, 19) on the right;
    // 20 and above light nothing. Truncation sends 15.9 to 15 and -0.5 to 0, while -1.0 is out of
    // range.
    const Case cases[] = {
        {{3.0, 1.0}, {3}},   // left lane D
        {{12.0, 0.5}, {12}}, // right lane E
        {{0.0, 1.0}, {0}},
        {{15.9, 1.0}, {15}}, // truncated toward zero
        {{-0.5, 1.0}, {0}},
        {{16.0, 1.0}, {16}},
        {{18.0, 1.0}, {16}},
        {{17.0, 1.0}, {17}},
        {{19.0, 1.0}, {17}},
        {{20.0, 1.0}, {}},
        {{27.0, 1.0}, {}},
        {{-1.0, 1.0}, {}},
        {{}, {0}}, // an empty list reads 0
        // Not numbers, infinite or beyond any integer: ignored, not converted.
        {{notANumber, 1.0}, {}},
        {{inf, 1.0}, {}},
        {{-inf, 1.0}, {}},
        {{1e300, 1.0}, {}},
        {{-1e300, 1.0}, {}},
        {{4294967299.0, 1.0}, {}}, // 2^32 + 3 would wrap to lane D
    };
    for (const auto& c : cases) {
        // A fresh rig per case, so no lit LED carries over from the previous case.
        EditorRig rig;
        auto& editor = rig.openEditor();
        auto list = std::make_unique<patchrt::list>();
        for (const double item : c.items)
            list->push(item);
        editor.handlePatchMessage(patchrt::MessageEvent(PatchMessageTags::trig, 0, 0.0, std::move(list)));
        // The first item is streamed on failure to name the case; an empty list prints 0.
        EXPECT_EQ(litFiringLeds(editor), c.lit) << (c.items.empty() ? 0.0 : c.items[0]);
    }
}

TEST(EditorMessages, GroupRmsSetsTheLevelLeds)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    const auto levels = [&editor] {
        std::vector<float> values;
        for (int i = 0; i < 9; ++i)
            values.push_back(smallLed(editor, "level " + juce::String(i)).getBrightness());
        return values;
    };

    // 1.5 clamps to 1 and -0.2 to 0. LEDs 3 to 8 get no item and read 0 in this fresh rig.
    editor.handlePatchMessage(listMessage(PatchMessageTags::groupRms, {1.5, -0.2, 0.3}));
    EXPECT_EQ(levels(), (std::vector<float>{1.0f, 0.0f, 0.3f, 0, 0, 0, 0, 0, 0}));

    // The tenth item, 5.0, has no LED and is dropped rather than clamped into the last one.
    editor.handlePatchMessage(
        listMessage(PatchMessageTags::groupRms, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 5.0}));
    EXPECT_EQ(levels(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}));

    // Not a number is dark; infinities and huge values clamp; nothing reaches a conversion unchecked.
    editor.handlePatchMessage(
        listMessage(PatchMessageTags::groupRms, {notANumber, inf, -inf, 1e300, -1e300, 1e-300, 0.5, 0.5, 0.5}));
    // Traced: NaN gives 0, inf gives 1, -inf gives 0, 1e300 gives 1, -1e300 gives 0, and 1e-300 is
    // 0 at float precision.
    EXPECT_EQ(levels(), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f}));
    // The painted alpha must agree with the brightness: 0 for dark, 255 for full.
    EXPECT_EQ(smallLed(editor, "level 0").drawnAlpha(), 0);
    EXPECT_EQ(smallLed(editor, "level 1").drawnAlpha(), 255);

    // The levels hold: no timer turns them off.
    ASSERT_TRUE(pumpTimersDueWithin(LedSmall::flashMs));
    EXPECT_EQ(levels()[6], 0.5f);

    // Other tags change nothing.
    editor.handlePatchMessage(listMessage(patchrt::messageTagHash("Fader Looper"), {0.0, 0.0}));
    EXPECT_EQ(levels()[6], 0.5f);
}

// The patch itself: the editor asks for the trigger points and lights a lane when the fader
// crosses it.
TEST(EditorMessages, ThePlayingPatchReachesTheDisplays)
{
    EditorRig rig;
    // Spread is set before the editor opens, so the patch's trig points differ from even spacing.
    rig.setParameter("Spread", 1.0f);
    auto& editor = rig.openEditor();
    rig.playBlocks(2);
    auto* points = dynamic_cast<TrigPointsControls*>(editor.findControl("trig points"));
    ASSERT_NE(points, nullptr);
    // The patch answered "Refresh Trig Points" with its own rows.
    EXPECT_NE(points->getRightPoints(),
              (TrigPointsControls::Row{0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375}));

    // Lane A right is enabled, then the fader rests at 0 and moves to 1 over separate runs of
    // blocks, so it crosses that lane's point. Firing 8 is right lane A, by the counting that
    // makes 12 right lane E.
    rig.setParameter("Trig A Right", 1.0f);
    rig.setParameter("Fader", 0.0f);
    rig.playBlocks(4);
    rig.setParameter("Fader", 1.0f);
    rig.playBlocks(4);
    EXPECT_GT(smallLed(editor, "firing 8").getBrightness(), 0.0f);
    EXPECT_EQ(smallLed(editor, "firing 0").getBrightness(), 0.0f);
}

TEST(EditorHint, ShownWhileAGridIsChosenAndTheHostIsStopped)
{
    struct Case {
        bool playing;
        float quantize;
        bool shown;
    };
    // Choice 0 (Ext) and choice 7 (Off) never show the hint; the other choices show it only while
    // the host is stopped.
    const Case cases[] = {
        {false, 0.0f, false}, // Ext
        {false, 7.0f, false}, // Off
        {false, 1.0f, true},  {false, 3.0f, true}, {false, 6.0f, true}, {true, 1.0f, false},
        {true, 3.0f, false},  {true, 0.0f, false}, {true, 7.0f, false},
    };
    // One rig serves every case, so each case starts from the state the previous one left.
    EditorRig rig;
    auto& editor = rig.openEditor();
    for (const auto& c : cases) {
        rig.setHostPlaying(c.playing);
        // The block carries the new transport state to the processor before the quantize choice
        // changes.
        rig.playBlocks(1);
        rig.setParameter("Quantize", c.quantize);
        ASSERT_TRUE(pumpTimersDueWithin(CustomAudioEditor::hintIntervalMs));
        EXPECT_EQ(editor.getHintLabel().isVisible(), c.shown) << c.playing << " " << c.quantize;
    }
    EXPECT_EQ(editor.getHintLabel().getText(), "Press PLAY in your DAW to enable quantization");
}

TEST(EditorQuantizeSwitches, EachSwitchSelectsTheChoiceOfItsName)
{
    EditorRig rig;
    rig.openEditor();
    auto& quantize = rig.parameter("Quantize");
    const std::pair<const char*, const char*> cases[] = {
        {"Quant_Off", "Off"}, {"Quant_32nt", "32nt"}, {"Quant_32n", "32n"}, {"Quant_16nt", "16nt"},
        {"Quant_16n", "16n"}, {"Quant_8nt", "8nt"},   {"Quant_8n", "8n"},   {"Quant_Ext", "Ext"},
    };
    for (const auto& [switchId, choice] : cases) {
        // Quantize starts at index 3 each round, so the switch has to move it.
        rig.setParameter("Quantize", 3.0f);
        rig.setParameter(switchId, 1.0f);
        EXPECT_EQ(quantize.getCurrentValueAsText(), choice) << switchId;

        // Off again changes nothing; on again selects again.
        rig.setParameter("Quantize", 3.0f);
        // Turning a switch off leaves index 3 in place: only switching it on selects.
        rig.setParameter(switchId, 0.0f);
        EXPECT_EQ(quantize.convertFrom0to1(quantize.getValue()), 3.0f) << switchId;
        rig.setParameter(switchId, 1.0f);
        EXPECT_EQ(quantize.getCurrentValueAsText(), choice) << switchId;
        // Left off, so every round starts with all switches off.
        rig.setParameter(switchId, 0.0f);
    }

    // Without an editor the switches act the same: the processor makes the choice.
    rig.closeEditor();
    rig.setParameter("Quantize", 3.0f);
    rig.setParameter("Quant_Off", 0.0f);
    rig.setParameter("Quant_Off", 1.0f);
    EXPECT_EQ(quantize.getCurrentValueAsText(), "Off");
}

// The quantize and looper bars LEDs and knobs follow the choice index.
TEST(EditorQuantizeSwitches, LedsAndKnobFollowTheChoice)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    // Quant_16n selects index 3, as both the lit LED and the thumb angle show.
    rig.setParameter("Quant_16n", 1.0f);
    ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
    for (int index = 0; index < 8; ++index) {
        auto* led = dynamic_cast<LedSmallParameter*>(editor.findControl("quantize led " + juce::String(index)));
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->isLit(), index == 3) << index;
    }
    auto* thumb = dynamic_cast<CustomImageSlider*>(editor.findControl("thumb Quantize"));
    ASSERT_NE(thumb, nullptr);
    // The thumb spans -180 to 0 degrees over indices 0 to 7, so index 3 gives -180 + 180 * 3 / 7,
    // about -102.86.
    EXPECT_NEAR(thumb->getAngle(), -180.0f + 180.0f * 3.0f / 7.0f, 1e-4f);

    // Looper Bars at 0 lights only the first of its five LEDs.
    rig.setParameter("Looper Bars", 0.0f);
    ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
    for (int index = 0; index < 5; ++index) {
        auto* led = dynamic_cast<LedSmallParameter*>(editor.findControl("looper bars led " + juce::String(index)));
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->isLit(), index == 0) << index;
    }
}

TEST(EditorTheme, FollowsTheSettingsTree)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    // LEDs of every kind take the first colour, and the trig points take the ink. The kit label's
    // text is the ink at alpha 0x80.
    const auto expectColours = [&editor](juce::uint32 led, juce::uint32 ink) {
        EXPECT_EQ(smallLed(editor, "firing 3").getColour(), led);
        EXPECT_EQ(smallLed(editor, "level 8").getColour(), led);
        EXPECT_EQ(smallLed(editor, "shake firing right").getColour(), led);
        EXPECT_EQ(dynamic_cast<LedBigParameter*>(editor.findControl("led Looper Enable"))->getColour(), led);
        EXPECT_EQ(dynamic_cast<LedSmallParameter*>(editor.findControl("quantize led 0"))->getColour(), led);
        EXPECT_EQ(dynamic_cast<TrigPointsControls*>(editor.findControl("trig points"))->getColour(), ink);
        EXPECT_EQ(editor.getKitPanel().getLabel(0)->getLook().getTextColour(),
                  juce::Colour(ink).withAlpha(static_cast<juce::uint8>(0x80)).getARGB());
    };
    // The editor starts dark; setting "theme" to true in the settings tree selects the bright
    // theme.
    EXPECT_TRUE(editor.isDarkTheme());
    expectColours(0xff1cffcdu, 0xffffffffu);

    rig.settingsTree().setProperty("theme", true, nullptr);
    EXPECT_FALSE(editor.isDarkTheme());
    expectColours(0xff00d6ccu, 0xff000000u);
    // Kept so it can be compared with the dark render below.
    const auto bright = tromvelix::test::renderComponent(editor);

    rig.settingsTree().setProperty("theme", false, nullptr);
    EXPECT_TRUE(editor.isDarkTheme());
    expectColours(0xff1cffcdu, 0xffffffffu);
    // The art changed with it.
    const auto dark = tromvelix::test::renderComponent(editor);
    EXPECT_NE(bright.getPixelAt(200, 100), dark.getPixelAt(200, 100));

    // Another property changes nothing.
    rig.settingsTree().setProperty("windowWidth", 500, nullptr);
    EXPECT_TRUE(editor.isDarkTheme());
}

TEST(EditorTheme, BadArtDoesNotBreakTheWindow)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    editor.applyTheme(false);
    const auto good = tromvelix::test::renderComponent(editor);

    // An overlay that does not parse keeps the one shown before; a missing bitmap is not drawn.
    const char garbage[] = "this is no drawing";
    // Checks that the overlay passed below really is null, so the case tests a failed parse.
    ASSERT_EQ(EditorResources::drawableFromSvg(garbage, sizeof(garbage) - 1), nullptr);
    editor.applyTheme(false, EditorResources::brightBackground(),
                      EditorResources::drawableFromSvg(garbage, sizeof(garbage) - 1));
    // A difference of zero means the render matches the earlier one pixel for pixel.
    EXPECT_EQ(tromvelix::test::largestChannelDifference(tromvelix::test::renderComponent(editor), good), 0);

    // An empty juce::Image stands for a missing bitmap.
    editor.applyTheme(false, juce::Image(), EditorResources::brightOverlay());
    const auto withoutBitmap = tromvelix::test::renderComponent(editor);
    EXPECT_GT(tromvelix::test::largestChannelDifference(withoutBitmap, good), 0);
    // Transparent where only the bitmap was.
    EXPECT_EQ(withoutBitmap.getPixelAt(2, 2).getAlpha(), 0);
}

} // namespace
