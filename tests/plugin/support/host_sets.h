#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tromvelix::test {
// As both plug-in wrappers pass on a host's set, on the thread the host sets from: nothing at all
// when the parameter reads that value already, else set it and tell its listeners.
inline void hostSets(juce::AudioProcessorParameter& parameter, float value)
{
    if (parameter.getValue() == value)
        return;
    parameter.setValue(value);
    parameter.sendValueChangedMessageToListeners(value);
}
} // namespace tromvelix::test
