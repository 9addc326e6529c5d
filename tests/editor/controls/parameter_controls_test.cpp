/*
 * Tests the editor controls that are bound to processor parameters. EditorRig supplies the
 * processor and reads and sets parameters by id. The tests cover how the inset fader maps mouse
 * position, slider proportion and value, and where thumbs sit on horizontal and vertical sliders.
 * They also cover how a rotary's angle and knob images follow the value, how toggle buttons flip
 * their parameter, and what the host hears as gestures and values. HostRecorder records that
 * traffic in order, and unknown ids give controls that still move but stay unattached.
 */
#include <gtest/gtest.h>

#include "editor/controls/custom_rotary.h"
#include "editor/controls/custom_slider.h"
#include "editor/controls/parameter_toggle_button.h"
#include "editor/resources/editor_resources.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::mouseEventOn;

// The fader as the window builds it: 160 pixels wide, inset and margin 8, thumb 176 pixels.
struct FaderRig {
    EditorRig rig;
    juce::Component parent;
    // Declared after rig because members are built in declaration order and this constructor reads
    // rig's processor.
    CustomSlider fader{*rig.processor, "Fader", false};

    FaderRig()
    {
        parent.setBounds(0, 0, 416, 576);
        fader.addToParent(parent);
        fader.setInset(8);
        fader.setBounds(128, 456, 160, 64);
        fader.setThumbSize(176, 176);
    }

    void clickAt(float x)
    {
        auto& slider = fader.getSlider();
        // Clicks at mid-height of the 64-pixel fader, with x in the slider's own coordinates.
        const auto event = mouseEventOn(slider, {x, 32.0f});
        slider.mouseDown(event);
        slider.mouseUp(event);
    }

    // The thumb's bounds are in the parent's coordinates, so subtracting the fader's x of 128
    // gives its centre along the fader.
    float thumbCentre() { return fader.getThumb().getBounds().toFloat().getCentreX() - 128.0f; }
};

TEST(ParameterSlider, AClickOnTheInsetFaderReachesTheRangeEnds)
{
    FaderRig rig;
    auto& fader = rig.rig.parameter("Fader");
    // The ends exactly, beyond them clamped; between them on the parameter's own steps.
    const std::tuple<float, float, float> cases[] = {
        {8.0f, 0.0f, 0.0f},   {152.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f},
        {158.0f, 1.0f, 0.0f}, {80.0f, 0.5f, 0.01f}, {44.0f, 0.25f, 0.01f},
    };
    // With inset 8 on 160 pixels the track runs from 8 to 152, which is 144 pixels. x = 80 gives
    // (80 - 8) / 144 = 0.5, and x = 44 gives 36 / 144 = 0.25. x = 2 or 158 lies beyond an end and
    // clamps to 0 or 1.
    for (const auto& [x, expected, tolerance] : cases) {
        rig.clickAt(x);
        EXPECT_NEAR(fader.convertFrom0to1(fader.getValue()), expected, tolerance) << x;
    }
}

TEST(ParameterSlider, ValueAndProportionMapThroughTheInset)
{
    FaderRig rig;
    auto& slider = rig.fader.getSlider();
    // The inset is 8 / 160 = 0.05 of the length, so value 0 sits at proportion 0.05 and 1 at 0.95.
    // Going back, proportion 0.0 gives 0 and 1.0 gives 1, and 0.5 maps to the middle value.
    EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(0.0), 0.05);
    EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(1.0), 0.95);
    EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(0.05), 0.0);
    EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(1.0), 1.0);
    EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(0.5), 0.5);

    // Before it has a size, the inset cannot apply: no division by an empty length.
    EditorRig other;
    // Built directly as a bar slider with no bounds, so its length is zero when the inset is set.
    ParameterSlider unsized(juce::Slider::LinearBar, *other.processor, "Fader");
    unsized.setInset(8);
    EXPECT_TRUE(std::isfinite(unsized.valueToProportionOfLength(0.5)));
    EXPECT_TRUE(std::isfinite(unsized.proportionOfLengthToValue(0.5)));
}

TEST(CustomSlider, ThumbCentresSitInsideTheMargins)
{
    FaderRig rig;
    rig.rig.setParameter("Fader", 0.0f);
    // 8 + 144 x 8 / 160 = 15.2, placed on whole pixels.
    EXPECT_FLOAT_EQ(rig.thumbCentre(), 15.0f);
    // The 176-wide thumb's left edge is its centre minus 88. 136 + 144 x 0.05 - 88 = 55.2
    // truncates to 55, which puts the centre at 55 + 88 - 128 = 15.
    EXPECT_EQ(rig.fader.getThumb().getX(), static_cast<int>(136 + 144 * 0.05 - 88));
    rig.rig.setParameter("Fader", 1.0f);
    // 8 + 144 x 152 / 160 = 144.8.
    EXPECT_FLOAT_EQ(rig.thumbCentre(), 144.0f);
    // Centred vertically on the fader: 456 + 64 / 2 - 176 / 2 = 400.
    EXPECT_EQ(rig.fader.getThumb().getY(), 456 + 32 - 88);
    EXPECT_EQ(rig.fader.getThumb().getWidth(), 176);

    // Vertical: the range start at the bottom.
    EditorRig other;
    juce::Component parent;
    CustomSlider gain(*other.processor, "Global Gain", true);
    gain.addToParent(parent);
    gain.setInset(8);
    gain.setBounds(360, 160, 24, 112);
    gain.setThumbSize(128, 128);
    auto& range = other.parameter("Global Gain");
    // Set to the range's start in the parameter's own units, taken from its normalisable range.
    other.setParameter("Global Gain", range.getNormalisableRange().start);
    // Its centre on the bottom margin, where the scale beside it puts the range start.
    EXPECT_EQ(gain.getThumb().getY(), 160 + 8 + 96 - 64);
    // The bottom margin is at 160 + 112 - 8 = 264, so the thumb's top is 264 - 64 = 200; across,
    // 360 + 24 / 2 - 64 = 308.
    EXPECT_EQ(gain.getThumb().getX(), 12 + 360 - 64);
}

TEST(CustomRotary, AngleAndKnobImagesFollowTheValue)
{
    struct Case {
        const char* id;
        float from, to;
        float value; // in the parameter's units
        float angle;
        size_t first, second;
        float opacity;
    };
    const Case cases[] = {
        {"Skew", -135.0f, 135.0f, 0.0f, 0.0f, 2, 3, 0.0f},   // middle of -1...1: image 3 alone
        {"Skew", -135.0f, 135.0f, 0.5f, 67.5f, 2, 3, 0.75f}, // image 4 over it at 0.75
        {"Skew", -135.0f, 135.0f, -1.0f, -135.0f, 0, 1, 0.5f},
        {"Quantize", -180.0f, 0.0f, 0.0f, -180.0f, 0, 1, 0.0f},  // index 0: image 1
        {"Quantize", -180.0f, 0.0f, 7.0f, 0.0f, 2, 3, 0.0f},     // index 7: image 3
        {"Looper Bars", 180.0f, 0.0f, 0.0f, 180.0f, 3, 3, 0.0f}, // index 0: b = 360, image 4 alone
    };
    // Each value is mapped through its parameter's range onto from..to. Skew at 0.5 of -1..1 is
    // 0.75 of the way, so -135 + 270 x 0.75 = 67.5. Looper Bars runs from 180 down to 0, so index
    // 0 gives 180.
    for (const auto& c : cases) {
        // A fresh rig and rotary for each case, so no parameter setting carries over into the next
        // case.
        EditorRig rig;
        juce::Component parent;
        CustomRotary rotary(*rig.processor, c.id);
        rotary.addToParent(parent);
        rotary.setBounds(360, 476, 24, 24);
        rotary.setThumbSize(32, 32);
        rotary.setAngles(c.from, c.to);
        rotary.setThumbImages(EditorResources::knobImages());
        rig.setParameter(c.id, c.value);

        auto& thumb = rotary.getThumb();
        EXPECT_NEAR(thumb.getAngle(), c.angle, 1e-4f) << c.id << " " << c.value;
        // Recomputed here from the thumb's own angle with a count of 4, so each case checks the
        // images chosen for that angle.
        const auto fade = CustomImageSlider::crossFadeFor(thumb.getAngle(), 4);
        EXPECT_EQ(fade.first, c.first) << c.id << " " << c.value;
        EXPECT_EQ(fade.second, c.second) << c.id << " " << c.value;
        EXPECT_NEAR(fade.secondOpacity, c.opacity, 1e-4f) << c.id << " " << c.value;
        // Centred on the hit area, turned about its centre.
        EXPECT_EQ(thumb.getBounds(), juce::Rectangle<int>(356, 472, 32, 32));
        // 0.017453292 is pi / 180, turning degrees into radians. The pivot (372, 488) is the
        // centre of the 24 x 24 area at (360, 476). That same centre minus 16 gives the 32 x 32
        // bounds at (356, 472).
        EXPECT_EQ(thumb.getTransform(),
                  juce::AffineTransform::rotation(thumb.getAngle() * 0.017453292f, 372.0f, 488.0f));
    }
}

TEST(CustomRotary, ParameterSkewAppliesToTheAngle)
{
    EditorRig rig;
    juce::Component parent;
    CustomRotary filter(*rig.processor, "Group1 Filter");
    filter.addToParent(parent);
    filter.setBounds(32, 72, 24, 24);
    filter.setAngles(-135.0f, 135.0f);
    auto& parameter = rig.parameter("Group1 Filter");
    for (const float normalised : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        parameter.setValueNotifyingHost(normalised);
        // getValue returns the normalised value, which already includes the range's skew, so the
        // angle must be linear in it rather than in the plain value.
        EXPECT_NEAR(filter.getThumb().getAngle(), -135.0f + 270.0f * parameter.getValue(), 1e-3f) << normalised;
    }
}

TEST(ParameterToggleButton, ClicksToggleTheParameter)
{
    EditorRig rig;
    ParameterToggleButton toggle(*rig.processor, "Invert Skew");
    // A known id attaches the button and gives it the id as its name.
    EXPECT_TRUE(toggle.isAttached());
    EXPECT_EQ(toggle.getName(), "Invert Skew");
    auto& invert = rig.parameter("Invert Skew");
    const float before = invert.getValue();
    toggle.triggerClick();
    // The parameter is read only after pending messages are pumped, so the click's effect is
    // checked once they have run.
    tromvelix::test::pumpPendingMessages();
    EXPECT_NE(invert.getValue(), before);
    toggle.triggerClick();
    tromvelix::test::pumpPendingMessages();
    EXPECT_EQ(invert.getValue(), before);

    // A change from the processor side must also update the button's toggle state.
    rig.setParameter("Invert Skew", 1.0f);
    EXPECT_TRUE(toggle.getToggleState());
}

// What a host hears of the processor, in order: "begin", "value" and "end" with the parameter's id.
class HostRecorder : public juce::AudioProcessorListener {
public:
    // Registers on construction and unregisters on destruction, so the recorder must not outlive
    // the processor it refers to.
    explicit HostRecorder(CustomAudioProcessor& watched) : processor(watched) { processor.addListener(this); }
    ~HostRecorder() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { note("value", index); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { note("begin", index); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { note("end", index); }

    juce::StringArray calls;

private:
    void note(const char* what, int index)
    {
        // Looks the parameter up by index in the processor's list and records its name, cut to at
        // most 64 characters.
        calls.add(juce::String(what) + " " + processor.getParameters()[index]->getName(64));
    }
    CustomAudioProcessor& processor;
};

// A drag is one gesture with its values inside it, a click on a switch one complete gesture; a
// change the host makes moves the control without being sent back.
TEST(ParameterControls, GesturesAndValuesReachTheHostOnce)
{
    FaderRig rig;
    ParameterToggleButton toggle(*rig.rig.processor, "Invert Skew");
    rig.rig.setParameter("Fader", 0.0f);
    rig.rig.setParameter("Invert Skew", 0.0f);
    // Created after the parameters are reset, so those setup changes are not recorded.
    HostRecorder host(*rig.rig.processor);

    auto& slider = rig.fader.getSlider();
    // The press at 44 and the drag to 80 give two values, 0.25 and 0.5, between one begin and one
    // end.
    slider.mouseDown(mouseEventOn(slider, {44.0f, 32.0f}));
    slider.mouseDrag(mouseEventOn(slider, {80.0f, 32.0f}));
    slider.mouseUp(mouseEventOn(slider, {80.0f, 32.0f}));
    toggle.triggerClick();
    tromvelix::test::pumpPendingMessages();
    EXPECT_EQ(
        host.calls.joinIntoString(", "),
        "begin Fader, value Fader, value Fader, end Fader, begin Invert Skew, value Invert Skew, end Invert Skew");

    host.calls.clear();
    // Exactly one value entry per change is expected; a second entry would mean the control had
    // sent the change back.
    rig.rig.setParameter("Fader", 1.0f);
    rig.rig.setParameter("Invert Skew", 0.0f);
    tromvelix::test::pumpPendingMessages();
    EXPECT_EQ(slider.getValue(), 1.0);
    EXPECT_FALSE(toggle.getToggleState());
    EXPECT_EQ(host.calls.joinIntoString(", "), "value Fader, value Invert Skew");
}

// An id the processor does not have: a control that moves but changes nothing.
TEST(ParameterControls, UnknownIdsGiveUnattachedControls)
{
    EditorRig rig;
    juce::Component parent;
    // With no parameter behind it, the slider keeps a 0 to 1 range and holds whatever value it is
    // given.
    CustomSlider slider(*rig.processor, "No Such Parameter", false);
    slider.addToParent(parent);
    slider.setBounds(0, 0, 100, 20);
    EXPECT_FALSE(slider.getSlider().isAttached());
    EXPECT_EQ(slider.getSlider().getMinimum(), 0.0);
    EXPECT_EQ(slider.getSlider().getMaximum(), 1.0);
    slider.getSlider().setValue(0.7);
    EXPECT_EQ(slider.getSlider().getValue(), 0.7);

    ParameterToggleButton toggle(*rig.processor, "No Such Parameter");
    EXPECT_FALSE(toggle.isAttached());
    // The unattached toggle still flips its own state on a click.
    toggle.triggerClick();
    tromvelix::test::pumpPendingMessages();
    EXPECT_TRUE(toggle.getToggleState());
}

} // namespace
