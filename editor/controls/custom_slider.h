#pragma once

#include "editor/controls/custom_parameter_slider.h"

// A linear bar, horizontal or vertical, whose thumb travels between the margins. A horizontal
// thumb's centre follows the slider's own value-to-proportion mapping (inset included), so at the
// range ends it sits margin + travel x inset / length from the end (15.2 pixels for the 160-pixel
// fader). A vertical thumb's centre sits on the gain scale drawn beside it: the range ends at the
// margins and every value at its mark, by the parameter's normalised value.
// Message thread only.
class CustomSlider : public CustomParameterSlider {
public:
    CustomSlider(CustomAudioProcessor& processor, const juce::String& parameterId, bool vertical);

    bool isVertical() const { return vertical; }

    void sliderValueChanged(juce::Slider* changed) override;

private:
    bool vertical = false;
};
