#pragma once

#include "runtime/core/types.h"

namespace patchrt {

// Sample index inside the current block at which an event at `time` acts: the distance from
// the engine's time in samples, rounded halves away from zero, held to [0, blockSize - 1].
// Compared in signed terms, so an event from the past acts at 0 (not at the block's last
// sample) and a block size of 0 gives 0.
SampleIndex sampleOffsetAt(MillisecondTime time, MillisecondTime engineTime, number sampleRate, Index blockSize);

} // namespace patchrt
