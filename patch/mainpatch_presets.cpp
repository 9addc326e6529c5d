#include "patch/mainpatch.h"

namespace patchrt {

// Patch presets: the 54 parameter values and one empty entry per subpatcher.

void mainpatch::getPreset(PatcherStateInterface&) {}

void mainpatch::setPreset(MillisecondTime time, PatcherStateInterface&)
{
    setCurrentTime(time);
}

} // namespace patchrt
