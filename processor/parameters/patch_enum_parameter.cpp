#include "processor/parameters/patch_enum_parameter.h"

#include <cmath>

PatchEnumParameter::PatchEnumParameter(patchrt::ParameterIndex index, const patchrt::ParameterInfo& info,
                                       patchrt::CoreObject& core)
    : PatchFloatParameter(index, info, core)
{
    for (int i = 0; i < info.steps && info.enumValues != nullptr; ++i)
        valueNames.add(juce::String::fromUTF8(info.enumValues[i]));
}

juce::String PatchEnumParameter::getText(float normalisedValue, int maximumStringLength) const
{
    // Halves go to the even neighbour (the default rounding mode).
    const auto position = std::nearbyint(denormalise(normalisedValue));
    if (!(position >= 0.0 && position < (double)valueNames.size()))
        return {};
    // The framework asks with a length of 0 when it wants the whole text.
    const auto& text = valueNames[(int)position];
    return maximumStringLength > 0 ? text.substring(0, maximumStringLength) : text;
}
