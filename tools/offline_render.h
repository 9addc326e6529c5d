#pragma once

#include "tools/render_script.h"

#include <juce_audio_processors/juce_audio_processors.h>

struct RenderSettings {
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numBlocks = 16;
    // Renders as a host bounces, told before preparing that processing is not real-time (the
    // framework's non-real-time flag: VST3 offline processing, VST 2.4 process level "offline");
    // otherwise as a host playing live.
    bool offline = false;
};

struct RenderResult {
    juce::int64 frames = 0;
    int channels = 0;
    float peak = 0.0f; // largest absolute sample of the whole output
    int midiEvents = 0;
};

// Plays the script through an already created plug-in, block by block, writing its output
// channels to a 32-bit float WAV file and its MIDI output to a text file, one event a line:
// "<absolute sample> <hex bytes>". Returns false with 'error' set when a file cannot be written
// or a parameter named by the script does not exist.
bool renderOffline(juce::AudioPluginInstance& plugin, const RenderScript& script, const RenderSettings& settings,
                   const juce::File& wavFile, const juce::File& midiFile, RenderResult& result, juce::String& error);
