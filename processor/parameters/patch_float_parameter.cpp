/*
 * Adapts one patch parameter to the framework's float parameter. The range, step and skew come
 * from the parameter info. Every read and write of the value goes to the core object by index, so
 * the parameter itself keeps only its index, unit and names.
 */
#include "processor/parameters/patch_float_parameter.h"

namespace {
juce::NormalisableRange<float> rangeOf(const patchrt::ParameterInfo& info)
{
    // For example, min 0, max 3 and steps 4 give (3 − 0 + 1) / 4 = 1, so only whole numbers are
    // taken. Steps 0 gives interval 0, a continuous range. The skew is the reciprocal of the
    // exponent.
    const auto interval = info.steps != 0 ? (info.max - info.min + 1.0) / info.steps : 0.0;
    return {(float)info.min, (float)info.max, (float)interval, 1.0f / (float)info.exponent, false};
}

juce::String textOrEmpty(const char* text)
{
    return text != nullptr ? juce::String::fromUTF8(text) : juce::String();
}
} // namespace

PatchFloatParameter::PatchFloatParameter(patchrt::ParameterIndex index, const patchrt::ParameterInfo& info,
                                         patchrt::CoreObject& core)
    : juce::AudioParameterFloat(juce::ParameterID{textOrEmpty(core.getParameterId(index)), 1},
                                textOrEmpty(core.getParameterName(index)), rangeOf(info), (float)info.initialValue),
      patchIndex(index),
      coreObject(&core),
      label(textOrEmpty(info.unit)),
      displayName(textOrEmpty(info.displayName))
{
    if (displayName.isEmpty())
        displayName = paramID;
}

float PatchFloatParameter::getValue() const
{
    return (float)coreObject->getParameterNormalized(patchIndex);
}

void PatchFloatParameter::setValue(float newValue)
{
    // An equal value leaves the core object untouched, so no change is handed on for nothing.
    if (newValue == getValue())
        return;
    coreObject->setParameterValueNormalized(patchIndex, newValue, 0.0);
}

juce::String PatchFloatParameter::getName(int maximumStringLength) const
{
    return displayName.substring(0, maximumStringLength);
}

juce::String PatchFloatParameter::getLabel() const
{
    return label;
}

juce::String PatchFloatParameter::getText(float normalisedValue, int) const
{
    return juce::String(denormalise(normalisedValue), 2);
}

double PatchFloatParameter::denormalise(float normalisedValue) const
{
    return coreObject->convertFromNormalizedParameterValue(patchIndex, normalisedValue);
}
