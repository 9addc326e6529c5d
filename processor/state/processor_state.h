#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Capturing and applying the processor's whole state: its parameter tree plus the kit it plays.
// Both run on whatever thread the host or the editor calls from; they take the parameter tree's
// own lock for the tree and touch no component.

// Asks for the kit a state names (its provider and its kit name, the kit file's name without
// folder and extension); answers whether the library holds it. The kit loads in the background.
using KitRequest = std::function<bool(const juce::String& provider, const juce::String& kitName)>;

// A copy of the parameter tree with the performance controls ("Fader", "Looper Enable",
// "Looper Bars") left out, naming the kit that is loaded by its provider and file. Each value is
// the one its parameter holds (what the host reads back and the engine plays, or will once what is
// queued reaches it), not the tree's own copy, which can lag behind it.
juce::ValueTree captureProcessorState(juce::AudioProcessorValueTreeState& parameters, const juce::String& kitProvider,
                                      const juce::File& kitFile);
// The same, naming the kit by its kit name (its file's name without folder and extension).
juce::ValueTree captureProcessorState(juce::AudioProcessorValueTreeState& parameters, const juce::String& kitProvider,
                                      const juce::String& kitName);

// Applies a captured state: asks for its kit, sets every parameter it names, keeps every
// parameter it does not name and the performance controls at their current values, and clears
// the undo history. Current values are those the parameters hold, so a state sets what it names
// even while the tree's copy lags behind. A state that cannot be trusted (invalid, or a parameter
// value that is not a number) changes nothing at all; an out-of-range value is constrained to its
// parameter's range. Returns whether the state was applied.
bool applyProcessorState(juce::AudioProcessorValueTreeState& parameters, juce::UndoManager& undoManager,
                         const juce::ValueTree& state, const KitRequest& requestKit);

// Every parameter of the tree once, in the processor's order; the processor's parameters that the
// tree does not hold are left out.
template <typename Visit>
void forEachTreeParameter(juce::AudioProcessorValueTreeState& parameters, Visit&& visit)
{
    for (auto* p : parameters.processor.getParameters()) {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (ranged != nullptr && parameters.getParameter(ranged->paramID) == ranged)
            visit(*ranged);
    }
}

// The plain value a parameter holds, as the parameter tree would keep it.
float plainValueOf(const juce::RangedAudioParameter& parameter);

// Whether a parameter is one of the performance controls (`Ids::performanceParameters`).
bool isPerformanceParameter(const juce::String& parameterID);

// The name a kit file is known by in a state: the file name up to its last dot.
juce::String kitNameOfFile(const juce::File& kitFile);
