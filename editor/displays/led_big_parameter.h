#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/displays/event_async.h"

// The LED beside a switch: lit while its on/off parameter is at or above one half. It hears the
// parameter directly, so a host's automation reaches it on the audio thread: that callback only
// stores the value in an atomic and raises the lock-free EventAsync flag, and the message thread
// repaints at most once per 40 ms. Takes no mouse clicks.
// Construction, destruction, painting and colouring: message thread. parameterValueChanged: any
// thread.
class LedBigParameter : public juce::Component, public juce::AudioProcessorParameter::Listener {
public:
    explicit LedBigParameter(juce::RangedAudioParameter& parameter);
    ~LedBigParameter() override;

    void setColour(juce::uint32 argb);
    juce::uint32 getColour() const { return colour; }
    bool isLit() const { return value.load(std::memory_order_relaxed) >= 0.5f; }

    void paint(juce::Graphics& g) override;

    // Any thread: stores the value and raises the repaint flag, nothing else.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

private:
    std::atomic<float> value;
    juce::uint32 colour = 0xffff0000u;
    juce::Image image;
    juce::RangedAudioParameter& parameter;
    EventAsync repaintTimer{[this] { repaint(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedBigParameter)
};
