#pragma once

#include <cstdint>

#include "runtime/lists/listbase.h"
#include "runtime/core/types.h"

namespace patchrt {

// Trigger-point rows of the main patcher (mainpatch_trig_points.cpp).
struct TrigPointsState {
    // Room for the rows of the start-up list's lane count, made with the patch, so that
    // recomputing them in a block allocates nothing.
    static constexpr std::uint64_t reservedLanes = 8;

    TrigPointsState()
    {
        rightPoints.reserve(reservedLanes);
        leftPoints.reserve(reservedLanes);
    }

    number laneCount = 1; // 8 once the start-up list has arrived
    number spread = 0;    // scaled Spread: distance of the outermost points from the ends
    number skew = 0;
    number invertFlag = 0;
    list rightPoints;
    list leftPoints;
};

} // namespace patchrt
