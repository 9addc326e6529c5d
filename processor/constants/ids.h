#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// The names that the processor, the kit manager, the settings store and the editor share: state
// and kit-file keys, patch parameter and inport names, the quantize switches and the settings keys.
// Built when the plug-in loads, read-only afterwards, safe to read from any thread.
namespace Ids {
#define TROMVELIX_ID(name, text) inline const juce::Identifier name{text};
TROMVELIX_ID(TROMVELIX, "TROMVELIX")
TROMVELIX_ID(SAMPLES, "SAMPLES")
TROMVELIX_ID(SAMPLE, "SAMPLE")
TROMVELIX_ID(GROUPS, "GROUPS")
TROMVELIX_ID(GROUP, "GROUP")
TROMVELIX_ID(id, "id")
TROMVELIX_ID(name, "name")
TROMVELIX_ID(provider, "provider")
TROMVELIX_ID(kit, "kit")
TROMVELIX_ID(group, "group")
TROMVELIX_ID(kitGroups, "Kit Groups")
TROMVELIX_ID(gain, "gain")
TROMVELIX_ID(kitGains, "Kit Gains")
TROMVELIX_ID(pan, "pan")
TROMVELIX_ID(kitPans, "Kit Pans")
TROMVELIX_ID(pitch, "pitch")
TROMVELIX_ID(kitPitches, "Kit Pitches")
TROMVELIX_ID(refreshTrigPoints, "Refresh Trig Points")
TROMVELIX_ID(Quantize, "Quantize")
TROMVELIX_ID(Quant_Off, "Quant_Off")
TROMVELIX_ID(Quant_32nt, "Quant_32nt")
TROMVELIX_ID(Quant_32n, "Quant_32n")
TROMVELIX_ID(Quant_16nt, "Quant_16nt")
TROMVELIX_ID(Quant_16n, "Quant_16n")
TROMVELIX_ID(Quant_8nt, "Quant_8nt")
TROMVELIX_ID(Quant_8n, "Quant_8n")
TROMVELIX_ID(Quant_Ext, "Quant_Ext")
TROMVELIX_ID(PARAM, "PARAM")
TROMVELIX_ID(value, "value")
TROMVELIX_ID(Fader, "Fader")
TROMVELIX_ID(LooperEnable, "Looper Enable")
TROMVELIX_ID(LooperBars, "Looper Bars")
TROMVELIX_ID(SETTINGS, "SETTINGS")
TROMVELIX_ID(theme, "theme")
TROMVELIX_ID(windowWidth, "windowWidth")
TROMVELIX_ID(windowHeight, "windowHeight")
TROMVELIX_ID(midiNotes, "midiNotes")
#undef TROMVELIX_ID

// The eight quantize switches in the order the host lists them.
inline const juce::Identifier* const quantizeSwitches[] = {&Quant_Off, &Quant_32nt, &Quant_32n, &Quant_16nt,
                                                           &Quant_16n, &Quant_8nt,  &Quant_8n,  &Quant_Ext};

// The performance controls, played rather than set: a state never records them, restoring one
// never moves them and their changes never mark a preset modified.
inline const juce::Identifier* const performanceParameters[] = {&Fader, &LooperEnable, &LooperBars};
} // namespace Ids
