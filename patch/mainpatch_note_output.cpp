#include "patch/mainpatch.h"

namespace patchrt {

// MIDI notes of released samples. The setter has already taken the common setter steps.

void mainpatch::baseNoteChanged(number) {}

void mainpatch::endNote(number) {}

} // namespace patchrt
