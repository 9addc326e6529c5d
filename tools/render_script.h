#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the host does during a scripted render, each step at an absolute sample position counted
// from the start of the render. One step a line:
//
//   <sample> tempo <beats per minute>
//   <sample> timesig <numerator> <denominator>
//   <sample> play
//   <sample> stop
//   <sample> midi <hex byte> [<hex byte> ...]
//   <sample> param <parameter id, name or index> <normalised value 0..1>
//
// Blank lines and text after '#' are ignored. Transport and parameter steps take effect at the
// start of the block that contains their sample; MIDI lands on its exact sample. The transport
// starts stopped, at 120 beats per minute in 4/4.
struct RenderStep {
    enum class Kind { tempo, timeSignature, play, stop, midi, parameter };

    juce::int64 sample = 0;
    Kind kind = Kind::tempo;
    double number = 0.0; // tempo, or the parameter's normalised value
    int numerator = 4, denominator = 4;
    juce::MemoryBlock bytes; // MIDI bytes
    juce::String parameter;  // parameter id, name or index
};

struct RenderScript {
    std::vector<RenderStep> steps; // in sample order; equal samples keep the script's order
};

// Parses a script; on a malformed line returns false with 'error' naming the line.
bool parseRenderScript(const juce::String& text, RenderScript& script, juce::String& error);
