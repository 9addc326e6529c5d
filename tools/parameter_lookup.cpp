/*
 * Finds a plug-in parameter for a text key by trying, in turn, the format's parameter id, the
 * display name and a decimal index.
 */
#include "tools/parameter_lookup.h"

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& key)
{
    const auto& parameters = plugin.getParameters();
    for (auto* parameter : parameters)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == key)
                return parameter;
    for (auto* parameter : parameters)
        if (parameter->getName(1024) == key)
            return parameter;
    // Names are tried first, so a parameter named "3" wins over index 3. A key that holds any
    // non-digit is never read as an index.
    if (key.containsOnly("0123456789") && key.isNotEmpty()) {
        const int index = key.getIntValue();
        if (index < parameters.size())
            return parameters[index];
    }
    return nullptr;
}
