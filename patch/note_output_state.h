#pragma once

#include "runtime/types.h"

namespace patchrt {

// MIDI note output (mainpatch_note_output.cpp). The note map is the "midiNotes" inport list.
struct NoteOutputState {
    number baseNote = 0;
    number velocity = 127;
    number channel = 1;
    number port = 0;
    number noteLength = 100; // ms
};

} // namespace patchrt
