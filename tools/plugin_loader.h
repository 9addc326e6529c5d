#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in binary loaded through the framework's own hosting, with the description the format
// reported for it. The format follows the path: a ".vst3" bundle is VST3, anything else VST 2.4.
struct LoadedPlugin {
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Loads the first plug-in the binary at 'path' offers. On failure 'instance' is empty and
// 'error' says why.
LoadedPlugin loadPlugin(const juce::File& path, double sampleRate, int blockSize, juce::String& error);
