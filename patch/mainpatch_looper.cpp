#include "patch/mainpatch.h"

namespace patchrt {

// Fader looper: the setters of Fader, Looper Enable and Looper Bars (after the common setter
// steps), the idle clock and what the acting number boxes pass on.

void mainpatch::faderChanged(number) {}

void mainpatch::looperEnableChanged(number) {}

void mainpatch::looperBarsChanged(number) {}

void mainpatch::faderIdle() {}

void mainpatch::numberBoxPassesOn(NumberBox, number) {}

} // namespace patchrt
