#pragma once

#include "runtime/core/core_object.h"
#include "runtime/parameters/parameter_info.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One patch parameter as a host parameter. It keeps no value of its own: it reads the core
// object's shadow value (normalised by the patch's own conversion) and hands every change to the
// core object, which queues it for the audio thread. Any thread may read it; the host's threads
// may set it (the audio thread during automation): neither locks nor allocates here.
class PatchFloatParameter : public juce::AudioParameterFloat {
public:
    PatchFloatParameter(patchrt::ParameterIndex index, const patchrt::ParameterInfo& info, patchrt::CoreObject& core);

    patchrt::ParameterIndex getPatchIndex() const noexcept { return patchIndex; }

    float getValue() const override;
    void setValue(float newValue) override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;

protected:
    // The patch's value for a normalised one.
    double denormalise(float normalisedValue) const;

private:
    patchrt::ParameterIndex patchIndex;
    patchrt::CoreObject* coreObject;
    juce::String label;
    juce::String displayName;
};
