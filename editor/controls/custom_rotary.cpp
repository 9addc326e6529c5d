/*
 * Turns the knob's value into an angle between the start and end angles, then centres the thumb on
 * the slider and rotates it by that angle. The angle also goes to the thumb, so its image set
 * cross-fades to match.
 */
#include "editor/controls/custom_rotary.h"

#include <cmath>

namespace {
// Degrees to radians as the thumb's transform takes them.
constexpr float radiansPerDegree = 0.017453292f;
} // namespace

CustomRotary::CustomRotary(CustomAudioProcessor& processor, const juce::String& parameterId)
    : CustomParameterSlider(juce::Slider::RotaryHorizontalVerticalDrag, processor, parameterId)
{
}

void CustomRotary::setAngles(float start, float end)
{
    startAngle = start;
    endAngle = end;
    slider.repaint();
    sliderValueChanged(&slider);
}

float CustomRotary::currentAngle() const
{
    // The normalised value carries the parameter's skew: with start -135 and end 135, a normalised
    // 0.5 gives -135 + 270 x 0.5 = 0 degrees.
    const float p = slider.getParameterRange().convertTo0to1(static_cast<float>(slider.getValue()));
    return startAngle + (endAngle - startAngle) * p;
}

void CustomRotary::sliderValueChanged(juce::Slider*)
{
    const auto bounds = slider.getBounds();
    const float cx = static_cast<float>(bounds.getX()) + static_cast<float>(bounds.getWidth()) * 0.5f;
    const float cy = static_cast<float>(bounds.getY()) + static_cast<float>(bounds.getHeight()) * 0.5f;
    // The thumb keeps its size; only its top-left moves, truncated to whole pixels, so that its
    // centre lands on the slider's centre.
    thumb.setBounds(static_cast<int>(cx - static_cast<float>(thumb.getWidth()) * 0.5f),
                    static_cast<int>(cy - static_cast<float>(thumb.getHeight()) * 0.5f), thumb.getWidth(),
                    thumb.getHeight());

    const float angle = currentAngle();
    // Rotating about the slider's centre, which is also the thumb's centre, turns the thumb in
    // place.
    thumb.setTransform(juce::AffineTransform::rotation(angle * radiansPerDegree, cx, cy));
    thumb.setAngle(angle);
}
