#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/lock_free_slider_attachment.h"

class CustomAudioProcessor;

// The invisible hit area of a slider or rotary, bound to one host parameter by id. It draws
// nothing; a separate thumb shows the value. With an end inset of N pixels the first and last N
// pixels of its length map to the ends of the range, so a thumb that stops short of the ends can
// still be pushed all the way; in between, position follows the parameter's normalised value (its
// skew included), which is where the printed scales put their marks. An id the processor does not
// have gives an unattached slider over 0 to 1 that moves but changes nothing. A host's automation
// on the audio thread reaches it through a lock-free attachment, so an open window costs that
// thread nothing.
// Message thread only.
class ParameterSlider : public juce::Slider {
public:
    ParameterSlider(juce::Slider::SliderStyle style, CustomAudioProcessor& processor, const juce::String& parameterId);
    ~ParameterSlider() override;

    void setInset(int pixels);
    int getInset() const { return inset; }

    // The parameter's own range (skew and conversions included), 0 to 1 when unattached.
    const juce::NormalisableRange<float>& getParameterRange() const { return range; }
    bool isAttached() const { return attachment != nullptr; }

    void paint(juce::Graphics&) override {}
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;
    // Where a value lies along the travel between the insets: 0 at the range start, 1 at its end,
    // by the parameter's normalised value.
    double travelProportionOf(double value);

private:
    double lengthInPixels() const;

    juce::NormalisableRange<float> range{0.0f, 1.0f, 0.0f, 1.0f};
    int inset = 0;
    std::unique_ptr<LockFreeSliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterSlider)
};
