#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/lock_free_parameter_attachment.h"

// Binds a slider to a host parameter as the framework's slider attachment does: the slider takes
// the parameter's range (skew and steps included), its text conversions and its default for a
// double-click; a drag is one gesture; a change of the parameter moves the slider. Changes from
// other threads reach the slider through LockFreeParameterAttachment, never through a posted
// message.
// Message thread only.
class LockFreeSliderAttachment : private juce::Slider::Listener {
public:
    LockFreeSliderAttachment(juce::RangedAudioParameter& parameter, juce::Slider& slider,
                             juce::UndoManager* undoManager);
    ~LockFreeSliderAttachment() override;

private:
    void setValue(float valueInUnits);
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded(juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    LockFreeParameterAttachment attachment;
    // Set while the parameter moves the slider, so that the move is not sent back to it.
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockFreeSliderAttachment)
};
