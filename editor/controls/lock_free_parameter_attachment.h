#pragma once

#include <functional>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/displays/event_async.h"

// Keeps a control and a host parameter in step, as the framework's parameter attachment does, but
// leaves the thread that changes the parameter nothing of the control's work to do. A change made
// on the message thread reaches the control at once. A change made on any other thread (the host's
// audio thread during automation) only raises a lock-free flag; the message thread then hands the
// parameter's value to the control within 40 ms. The framework's attachment posts a message from
// that thread instead, which locks, allocates and writes to the message loop's pipe on the audio
// thread. Gestures and values reach the parameter, and so the host, from the message thread only.
// The listener is added and removed under the parameter's own listener lock, the one the parameter
// holds while it calls its listeners: once the destructor has removed it, no other thread is
// inside or can enter parameterValueChanged.
// Construction, destruction and every public call: message thread (the thread that constructs it
// is taken to be the message thread). parameterValueChanged: any thread.
class LockFreeParameterAttachment : private juce::AudioProcessorParameter::Listener {
public:
    // onChange receives the parameter's value in its own units, on the message thread.
    LockFreeParameterAttachment(juce::RangedAudioParameter& parameter, std::function<void(float)> onChange,
                                juce::UndoManager* undoManager);
    ~LockFreeParameterAttachment() override;

    // Hands the parameter's current value to the control.
    void sendInitialUpdate();

    // A new undo transaction, then the host is told that the user took hold of the parameter.
    void beginGesture();
    void endGesture();
    // Values in the parameter's own units; each reaches the parameter only when it changes it.
    void setValueAsPartOfGesture(float valueInUnits);
    void setValueAsCompleteGesture(float valueInUnits);

private:
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    void deliver(float normalisedValue);
    bool changesParameter(float normalisedValue) const;

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    const std::function<void(float)> onChange;
    const std::thread::id messageThread;
    // Reads the parameter itself when it fires, so the control shows the latest value however many
    // changes the flag stood for.
    EventAsync pendingUpdate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockFreeParameterAttachment)
};
