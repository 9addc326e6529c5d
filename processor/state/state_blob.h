#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The saved state as bytes and files: the same XML text for the host's state blob and for preset
// files (tree_text.h gives the form and the bounds). Any thread.

// The text form's UTF-8 bytes, with no terminating zero and no header; an invalid tree gives an
// empty block.
juce::MemoryBlock stateToBlob(const juce::ValueTree& state);

// The tree a blob holds, or an invalid tree when it is not a readable state (not UTF-8, not XML,
// truncated, empty, or far larger than any state).
juce::ValueTree stateFromBlob(const juce::MemoryBlock& blob);
juce::ValueTree stateFromBlob(const void* data, size_t size);

// The tree in a preset file, or an invalid tree when it cannot be read as a state.
juce::ValueTree readStateFile(const juce::File& file);

// Writes the state as a preset file onto `target`, replacing it in one rename. Returns false and
// leaves `target` as it was when anything fails.
bool writeStateFile(const juce::ValueTree& state, const juce::File& target);

// Writes the state to a new file "temp_<hex>.preset" in the system's temporary folder and returns
// it, or an empty File when it could not be written. For callers that want the text on disk
// before they know where it goes; saving a preset writes beside its target instead (above).
juce::File writeStateToPresetFile(const juce::ValueTree& state);
