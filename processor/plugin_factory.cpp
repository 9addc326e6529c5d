#include "processor/custom_audio_processor.h"

// The one place either plug-in wrapper obtains a processor from.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CustomAudioProcessor();
}
