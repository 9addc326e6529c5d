#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tick scale beside a vertical gain slider: a major tick every `step` units of the range and a
// minor one halfway between, placed by the range's skew, the range start at the bottom. Ticks that
// would fall into the bottom 8 pixels are left out. Takes no mouse clicks.
// Message thread only.
class SliderMarkings : public juce::Component {
public:
    // Units between two major ticks.
    static constexpr int step = 6;
    // Ticks closer than this to the bottom edge would sit under the slider's end stop.
    static constexpr int bottomMargin = 8;

    SliderMarkings();

    void setRange(const juce::NormalisableRange<float>& range);
    void setColour(juce::uint32 argb);

    void paint(juce::Graphics& g) override;

private:
    float start = 0.0f;
    float end = 1.0f;
    float skew = 1.0f;
    juce::uint32 colour = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderMarkings)
};
