#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/lock_free_button_attachment.h"

class CustomAudioProcessor;

// An invisible switch over a switch printed in the panel, bound to an on/off host parameter by id;
// a click toggles it and an LED shows its state. An id the processor does not have gives a button
// that toggles but changes nothing. A host's automation on the audio thread reaches it through a
// lock-free attachment, so an open window costs that thread nothing.
// Message thread only.
class ParameterToggleButton : public juce::Button {
public:
    ParameterToggleButton(CustomAudioProcessor& processor, const juce::String& parameterId);
    ~ParameterToggleButton() override;

    bool isAttached() const { return attachment != nullptr; }

    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    std::unique_ptr<LockFreeButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterToggleButton)
};
