#pragma once

#include <juce_core/juce_core.h>

// Puts a plug-in binary through what a strict host validator does: instances created and deleted
// in quick succession and several alive at once; preparation at 44.1, 48 and 96 kHz with blocks
// of 1 to 4096 frames, including blocks smaller than prepared; parameters set from several
// threads at random while the audio thread processes; state saved and restored from a thread
// other than the message thread while processing; bypassed blocks and reset. Every rendered
// sample must be finite. Writes one line per stage to `out`; false with `error` set on a failure.
// Runs on the message thread.
bool runHostStress(const juce::File& pluginFile, std::ostream& out, juce::String& error);
