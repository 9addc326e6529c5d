#pragma once

#include "runtime/core/types.h"

namespace patchrt {
namespace clockid {

// Clock ids of the main patcher's own clocks. Each clock event is addressed to the object
// that scheduled it, so the ids only need to be unique within that object.
constexpr ClockIndex kStartup = 892732297;
constexpr ClockIndex kNoteOff = 924492763;
constexpr ClockIndex kFaderIdle = -1357044121;
constexpr ClockIndex kLooperSnapshot = 1646922831;
constexpr ClockIndex kMasterRampLeftDone = 894770446;
constexpr ClockIndex kMasterRampRightDone = -1841075377;
constexpr ClockIndex kDisplayRampDone = -281953904;

// Report clocks of the nine level meters, by meter number in "GroupRms" order
// (groups 1 .. 6, master, groups 7 and 8).
constexpr int kMeterCount = 9;
constexpr ClockIndex kMeterReport[kMeterCount] = {
    1159774702,  // group 1 ("meter_obj-222")
    -1731533588, // group 2 ("meter_obj-292")
    1861604205,  // group 3 ("meter_obj-283")
    -1029704085, // group 4 ("meter_obj-296")
    -327874582,  // group 5 ("meter_obj-301")
    373954921,   // group 6 ("meter_obj-305")
    457945199,   // master  ("meter_obj-333")
    1075784424,  // group 7 ("meter_obj-309")
    1777613927,  // group 8 ("meter_obj-315")
};

} // namespace clockid
} // namespace patchrt
