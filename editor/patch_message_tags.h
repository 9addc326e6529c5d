#pragma once

#include "runtime/events/message_tag.h"

// The tags of the patch messages the editor sends and hears, hashed once at compile time.
namespace PatchMessageTags {
inline constexpr patchrt::MessageTag refreshTrigPoints = patchrt::messageTagHash("Refresh Trig Points");
inline constexpr patchrt::MessageTag leftTrigPoints = patchrt::messageTagHash("Left Trig Points");
inline constexpr patchrt::MessageTag rightTrigPoints = patchrt::messageTagHash("Right Trig Points");
inline constexpr patchrt::MessageTag trig = patchrt::messageTagHash("Trig");
inline constexpr patchrt::MessageTag groupRms = patchrt::messageTagHash("GroupRms");
} // namespace PatchMessageTags
