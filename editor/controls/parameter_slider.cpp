/*
 * Builds a slider attached by id to a parameter of the processor and reshapes the mapping between
 * value and pixel position, so that the range's ends fall an inset in from each end of the slider.
 * travelProportionOf gives the plain proportion without the inset, for thumbs that place
 * themselves on the travel between the margins.
 */
#include "editor/controls/parameter_slider.h"

#include <algorithm>

#include "processor/plugin/custom_audio_processor.h"

ParameterSlider::ParameterSlider(juce::Slider::SliderStyle style, CustomAudioProcessor& processor,
                                 const juce::String& parameterId)
{
    auto& state = processor.getValueTreeState();
    if (auto* parameter = state.getParameter(parameterId)) {
        range = parameter->getNormalisableRange();
        attachment = std::make_unique<LockFreeSliderAttachment>(*parameter, *this, state.undoManager);
    } else {
        // An unknown id leaves the slider unattached, on the default range stored in range.
        setNormalisableRange({range.start, range.end, range.interval, range.skew});
    }
    setTextBoxStyle(juce::Slider::NoTextBox, true, 1, 1);
    setSliderStyle(style);
}

ParameterSlider::~ParameterSlider()
{
    // The attachment talks to this slider while it detaches; it goes before the slider does.
    attachment.reset();
}

void ParameterSlider::setInset(int pixels)
{
    inset = pixels;
}

double ParameterSlider::lengthInPixels() const
{
    switch (getSliderStyle()) {
    case LinearVertical:
    case LinearBarVertical:
    case TwoValueVertical:
    case ThreeValueVertical:
        return getHeight();
    default:
        return getWidth();
    }
}

double ParameterSlider::proportionOfLengthToValue(double proportion)
{
    const double length = lengthInPixels();
    const double travel = length - 2.0 * inset;
    // With no inset, or an inset that takes up the whole length, the framework's mapping stands
    // unchanged.
    if (inset <= 0 || travel <= 0.0)
        return juce::Slider::proportionOfLengthToValue(proportion);
    // Length 160 and inset 8 give a travel of 144: pixel 80 (proportion 0.5) gives (80 - 8) / 144
    // = 0.5, and pixel 4 clamps to 0.
    const double q = std::clamp((length * proportion - inset) / travel, 0.0, 1.0);
    return juce::Slider::proportionOfLengthToValue(q);
}

double ParameterSlider::valueToProportionOfLength(double value)
{
    const double length = lengthInPixels();
    const double span = getMaximum() - getMinimum();
    if (inset <= 0 || length <= 0.0 || span <= 0.0)
        return juce::Slider::valueToProportionOfLength(value);
    // The inverse of proportionOfLengthToValue: a travel proportion of 0.5 gives (0.5 x 144 + 8) /
    // 160 = 0.5.
    return (travelProportionOf(value) * (length - 2.0 * inset) + inset) / length;
}

double ParameterSlider::travelProportionOf(double value)
{
    // The framework's own conversion carries the parameter's skew and conversion functions.
    return juce::Slider::valueToProportionOfLength(value);
}
