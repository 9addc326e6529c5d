#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"

// The one place either plug-in wrapper obtains a processor from.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const nlohmann::json description = patcherDescription;
    return new CustomAudioProcessor(description);
}
