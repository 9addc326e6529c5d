#pragma once

#include "editor/controls/custom_parameter_slider.h"

// A knob: a rotary hit area dragged horizontally or vertically, with a thumb rotated about the
// slider's centre from the start angle (range start) to the end angle (range end), the parameter's
// skew applied, and an image set cross-faded by that angle.
// Message thread only.
class CustomRotary : public CustomParameterSlider {
public:
    CustomRotary(CustomAudioProcessor& processor, const juce::String& parameterId);

    // Degrees, clockwise from straight up.
    void setAngles(float start, float end);
    // The thumb's angle for the slider's current value.
    float currentAngle() const;

    void sliderValueChanged(juce::Slider* changed) override;

private:
    float startAngle = 0.0f;
    float endAngle = 0.0f;
};
