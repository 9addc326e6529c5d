/*
 * Saves and restores presets: getPreset writes the own parameter values along with every
 * subpatcher slot, and setPreset replays each stored value through applyParameter, so a load takes
 * the same constrain, notify and dispatch steps as a host set.
 */
#include "patch/main/mainpatch.h"

#include "patch/presets/patch_preset.h"
#include "patch/subpatchers/subpatcher_frame.h"

namespace patchrt {

// Patch presets: the 54 parameter values and one empty entry per subpatcher.

void mainpatch::getPreset(PatcherStateInterface& state)
{
    PatcherInterface* subpatchers[kSubpatcherCount] = {};
    for (int i = 0; i < kSubpatcherCount; ++i)
        subpatchers[i] = subpatcher(i);
    writePatchPreset(state, *this, params::kCount, subpatchers);
}

void mainpatch::setPreset(MillisecondTime time, PatcherStateInterface& state)
{
    setCurrentTime(time);
    applyPatchPreset(state, *this, params::kCount,
                     [this](ParameterIndex index, number value) { applyParameter(index, value); });
}

} // namespace patchrt
