#pragma once

#include "processor/parameters/patch_float_parameter.h"

// A patch parameter with named values ("Looper Enable", "Looper Bars", "Quantize"): a float
// parameter whose text is the name of the value it stands on. Threads as its base.
class PatchEnumParameter : public PatchFloatParameter {
public:
    PatchEnumParameter(patchrt::ParameterIndex index, const patchrt::ParameterInfo& info, patchrt::CoreObject& core);

    const juce::StringArray& getValueNames() const noexcept { return valueNames; }

    juce::String getText(float normalisedValue, int maximumStringLength) const override;

private:
    juce::StringArray valueNames;
};
