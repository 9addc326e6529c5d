#pragma once

#include "runtime/types.h"

#include <cstdint>

namespace patchrt {

// Per-block signal routine, meters and master output (mainpatch_signal.cpp).
// The per-sample tempo and transport tables are members of the main patcher
// (mainpatch_transport.cpp) and sized through resizeTransportTables().
struct SignalState {
    bool buffersAllocated = false;
    bool preparedOnce = false;
    std::uint64_t sampleCounter = 0;
    number barRate = 0;
    number invSampleRate = 0;
};

} // namespace patchrt
