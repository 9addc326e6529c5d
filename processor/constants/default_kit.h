#pragma once

#include <juce_core/juce_core.h>

// The kit a new instance plays: the maker and kit file name it is found by in the kit library. A
// state that names no provider means this maker.
namespace DefaultKit {
inline const juce::String provider{"Morrowcast"};
inline const juce::String name{"Kit01"};
} // namespace DefaultKit
