#pragma once

#include "runtime/types.h"

#include <cstdint>

namespace patchrt {

// Fader looper (mainpatch_looper.cpp; its per-block steps run from mainpatch_signal.cpp).
struct LooperState {
    number faderValue = 0;
    number smoothedFader = 0;
    number idleFlag = 0;
    number recordFlag = 0;
    number looperEnable = 0;
    number mode = 1; // 1 live fader, 2 loop playback
    number idleTimeout = 500;
    number idleFactor = 0.38;
    number loopFraction = 0.0625;
    number barPhase = 0;
    number cyclePhase = 0;
    number cycleLastBarPhase = 0;
    number snapshotInterval = 5; // ms
    std::int64_t snapshotSampleCount = 0;
    number nextSnapshotCount = 0;
};

} // namespace patchrt
