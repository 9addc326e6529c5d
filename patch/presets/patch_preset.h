#pragma once

#include "runtime/parameters/parameter_interface.h"
#include "runtime/engine/patcher_interface.h"
#include "runtime/engine/patcher_state.h"
#include "runtime/core/types.h"

namespace patchrt {

// Writes the patch's preset into the state: the preset id, one sub-state per parameter holding its
// value, and under "__sps" one entry per subpatcher (27), filled by that subpatcher.
void writePatchPreset(PatcherStateInterface& state, ParameterInterface& parameters, ParameterIndex parameterCount,
                      PatcherInterface* const* subpatchers);

// The value a preset holds for the parameter `name`. False when its entry is missing, empty or
// holds no "value": that parameter keeps its value.
bool presetValueOf(PatcherStateInterface& state, const char* name, number& value);

// Applies a preset in index order: apply(index, value) for every parameter the preset has.
template <class Apply>
void applyPatchPreset(PatcherStateInterface& state, ParameterInterface& parameters, ParameterIndex parameterCount,
                      Apply&& apply)
{
    for (ParameterIndex i = 0; i < parameterCount; i++) {
        number value = 0;
        if (presetValueOf(state, parameters.getParameterName(i), value))
            apply(i, value);
    }
}

} // namespace patchrt
