#pragma once

#include <cstddef>

#include "runtime/core/types.h"

namespace patchrt {

// Reallocates a per-block signal buffer to `newCount` samples through the
// platform and zeroes the samples it gained. Returns null for 0 samples.
SampleValue* resizeSignal(SampleValue* signal, Index oldCount, Index newCount);

} // namespace patchrt
