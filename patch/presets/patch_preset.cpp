#include "patch/presets/patch_preset.h"

#include "patch/presets/preset_keys.h"

namespace patchrt {

void writePatchPreset(PatcherStateInterface& state, ParameterInterface& parameters, ParameterIndex parameterCount,
                      PatcherInterface* const* subpatchers)
{
    state.add(kPresetIdKey, kPresetIdValue);
    for (ParameterIndex i = 0; i < parameterCount; i++)
        state.getSubState(parameters.getParameterName(i)).add(kPresetValueKey, parameters.getParameterValue(i));
    for (int i = 0; i < 27; i++) {
        PatcherStateInterface& entry = state.getSubState(kSubpatcherPresetsKey).getSubState(kSubpatcherPresetKeys[i]);
        if (subpatchers != nullptr && subpatchers[i] != nullptr)
            subpatchers[i]->getPreset(entry);
    }
}

bool presetValueOf(PatcherStateInterface& state, const char* name, number& value)
{
    PatcherStateInterface& entry = state.getSubState(name);
    // An entry without a value would otherwise raise out of the engine's dispatch on the audio
    // thread; such a parameter is left as it is, like one with no entry at all.
    if (entry.isEmpty() || !entry.containsValue(kPresetValueKey))
        return false;
    value = entry.getNumber(kPresetValueKey);
    return true;
}

} // namespace patchrt
