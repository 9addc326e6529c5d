#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/lock_free_parameter_attachment.h"

// Binds a toggle button to an on/off host parameter as the framework's button attachment does: a
// click is one complete gesture, and the button shows the parameter as on from one half up.
// Changes from other threads reach the button through LockFreeParameterAttachment, never through
// a posted message.
// Message thread only.
class LockFreeButtonAttachment : private juce::Button::Listener {
public:
    LockFreeButtonAttachment(juce::RangedAudioParameter& parameter, juce::Button& button,
                             juce::UndoManager* undoManager);
    ~LockFreeButtonAttachment() override;

private:
    void setValue(float valueInUnits);
    void buttonClicked(juce::Button*) override;

    juce::Button& button;
    LockFreeParameterAttachment attachment;
    // Set while the parameter switches the button, so that the switch is not sent back to it.
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockFreeButtonAttachment)
};
