#pragma once

namespace patchrt {

// Key of the preset entry of each subpatcher, p_01 .. p_27 in order. They come from the names the
// objects had when the patch was drawn, which is why they follow no pattern; stored presets rely
// on them as they are.
inline constexpr const char* kSubpatcherPresetKeys[27] = {
    "p_obj-160", "remap",     "p_obj-149", "p_obj-151", "remap[8]",  "p_obj-72",  "p_obj-75",  "remap[4]",  "p_obj-83",
    "p_obj-85",  "remap[7]",  "p_obj-109", "p_obj-117", "remap[3]",  "p_obj-145", "p_obj-133", "p_obj-136", "remap[6]",
    "p_obj-153", "p_obj-155", "remap[2]",  "p_obj-170", "p_obj-172", "remap[5]",  "p_obj-182", "p_obj-192", "remap[1]",
};

inline constexpr const char* kPresetIdKey = "__presetid";
inline constexpr const char* kPresetIdValue = "patch";
inline constexpr const char* kSubpatcherPresetsKey = "__sps";
inline constexpr const char* kPresetValueKey = "value";

} // namespace patchrt
