#pragma once

#include "patch/notes/note_output.h"

namespace patchrt {

// MIDI note output (mainpatch_note_output.cpp). The note map is the "midiNotes" inport list.
using NoteOutputState = NoteOutput;

} // namespace patchrt
