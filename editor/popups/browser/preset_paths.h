#pragma once

#include <juce_core/juce_core.h>

// Path rules of the preset browser: two paths name the same file when their full texts match
// ignoring case; parents come from the framework (the platform's separator).
namespace PresetPaths {

bool sameFile(const juce::File& a, const juce::File& b);

// The last two components of a path joined with the platform's separator: the folder and the file
// name for a preset, the data folder and the root's name for a root.
juce::String lastTwoComponents(const juce::File& path);

} // namespace PresetPaths
