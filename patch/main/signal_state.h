#pragma once

#include "patch/sound/master_output.h"

#include "runtime/lists/listbase.h"
#include "runtime/core/types.h"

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

    // Master gain ramps, meters and the levels they report.
    MasterOutput master;
    list groupRms; // nine levels: groups 1 to 8, then the master

    // Block buffers: the voices' outputs (reused group after group), each group's filter outputs,
    // the master ramps, the two outputs before they are written, and the discard buffer.
    enum Buffer {
        kVoiceLeft,
        kVoiceRight,
        kFilterLeft1,
        kFilterRight1 = kFilterLeft1 + 8,
        kLeftRamp = kFilterRight1 + 8,
        kRightRamp,
        kLeftOut,
        kRightOut,
        kDiscard,
        kBufferCount
    };
    SampleValue* buffers[kBufferCount] = {};
    Index bufferSize = 0;

    // Per group, whether this block wrote its filter outputs. A group whose voice is idle and
    // whose filter has settled puts out zeros: its block is skipped, its buffers are left as they
    // are and the mix and its meter take it as silence.
    bool groupSounds[8] = {};
};

} // namespace patchrt
