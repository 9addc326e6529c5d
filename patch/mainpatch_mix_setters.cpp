#include "patch/mainpatch.h"

namespace patchrt {

// Mix-stage setters: global and group gain, pan, pitch and filter. Each setter has already taken
// the common setter steps; a delivery into a subpatcher starts with that subpatcher's time step.

void mainpatch::globalGainChanged(number) {}

void mainpatch::globalPanChanged(number) {}

void mainpatch::globalPitchChanged(number) {}

void mainpatch::groupGainChanged(int, number) {}

void mainpatch::groupPitchChanged(int, number) {}

void mainpatch::groupFilterChanged(int, number) {}

} // namespace patchrt
