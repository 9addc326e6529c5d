#pragma once

#include <juce_core/juce_core.h>

// The 28 kit sample ids in slot order: the position of an id is its kit slot and the place of its
// values in the kit lists; slot s is the patch's data reference s + 2. Lookups compare exactly.
// Built when the plug-in loads, read-only afterwards, safe to read from any thread.
extern const juce::StringArray sampleBufferIds;
