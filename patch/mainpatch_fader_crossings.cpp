#include "patch/mainpatch.h"

namespace patchrt {

// Fader crossings, shakes and lane firing. Each setter has already taken the common setter steps.

void mainpatch::quantizeChanged(number) {}

void mainpatch::laneToggleChanged(ParameterIndex, number) {}

void mainpatch::shakerChanged(number) {}

void mainpatch::shakeRightChanged(number) {}

void mainpatch::shakeLeftChanged(number) {}

void mainpatch::handleFaderPosition(number) {}

void mainpatch::receiveQuantizedTrig(const list&) {}

} // namespace patchrt
