#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The hosted parameter a command-line key names: the format's parameter id first, then the
// parameter's name, then its index; nullptr when none matches. Message thread.
juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& key);
