#pragma once

#include "runtime/parameter_interface.h"
#include "runtime/patcher_interface.h"
#include "runtime/patcher_state.h"
#include "runtime/types.h"

namespace patchrt {

// Writes the patch's preset into the state: the preset id, one sub-state per parameter holding its
// value, and under "__sps" one entry per subpatcher, filled by that subpatcher.
void writePatchPreset(PatcherStateInterface& state, ParameterInterface& parameters, ParameterIndex parameterCount,
                      PatcherInterface* const* subpatchers);

// Applies a preset through setParameterValue, in index order. A parameter whose entry is missing,
// empty or holds no "value" keeps its value.
void applyPatchPreset(PatcherStateInterface& state, ParameterInterface& parameters, ParameterIndex parameterCount,
                      MillisecondTime time);

}  // namespace patchrt
