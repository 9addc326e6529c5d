#include "patch/main/mainpatch.h"

namespace patchrt {

// MIDI notes of released samples. The setter has already taken the common setter steps.

void mainpatch::baseNoteChanged(number v)
{
    notes.baseNote = v;
}

void mainpatch::playSlotNote(const list& slot)
{
    notes.play(slot[0], midiNotes, *getEngine(), this, _currentTime, noteStatusView.get());
}

void mainpatch::endNote(number note)
{
    notes.end(note, *getEngine(), noteStatusView.get());
}

} // namespace patchrt
