#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/lock_free_parameter_attachment.h"
#include "editor/displays/event_async.h"

// The LED that stands for one choice of a choice parameter ("Quantize", "Looper Bars"): lit exactly
// while the parameter's value, in its own units, equals the LED's index. It follows the parameter
// through a lock-free attachment, which calls back on the message thread and leaves a host's audio
// thread nothing to do for it, and repaints at most once per 40 ms. Takes no mouse clicks.
// Message thread only.
class LedSmallParameter : public juce::Component {
public:
    LedSmallParameter(juce::RangedAudioParameter& parameter, int index);

    void setColour(juce::uint32 argb);
    juce::uint32 getColour() const { return colour; }
    bool isLit() const { return lit; }
    int getIndex() const { return index; }

    void paint(juce::Graphics& g) override;

private:
    void valueChanged(float valueInUnits);

    bool lit = false;
    int index = 0;
    juce::uint32 colour = 0xffff0000u;
    juce::Image image;
    EventAsync repaintTimer{[this] { repaint(); }};
    LockFreeParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedSmallParameter)
};
