#include "patch/mainpatch.h"

namespace patchrt {

// Trigger-point rows: the setters of Spread, Skew and Invert Skew, the refresh inport and the
// patch's start-up list. Each setter has already taken the common setter steps.

void mainpatch::spreadChanged(number) {}

void mainpatch::skewChanged(number) {}

void mainpatch::invertSkewChanged(number) {}

void mainpatch::refreshTrigPoints() {}

void mainpatch::fireStartupList() {}

} // namespace patchrt
