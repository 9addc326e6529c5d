#pragma once

#include <juce_core/juce_core.h>

// The names the saved state is written with. They are part of every host project and preset file
// ever saved, so they never change.
namespace StateKeys
{
inline const juce::Identifier root { "TROMVELIX" };
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier provider { "provider" };
inline const juce::Identifier kit { "kit" };

// The performance controls: a state never records them and restoring one never moves them, so
// loading a preset mid-performance does not yank the fader or the looper.
inline const juce::StringArray performanceParameters { "Fader", "Looper Enable", "Looper Bars" };

// The provider a state names when it names none.
inline const juce::String defaultKitProvider { "Morrowcast" };
} // namespace StateKeys
