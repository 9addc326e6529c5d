#pragma once

#include "runtime/core/types.h"

namespace patchrt {

// Global pan law and master gain (mainpatch_mix_setters.cpp).
struct MixState {
    number panOffset = 1;
    number panFactor = 0.5;
    number panPosition = 0;
    number masterGain = 0;
};

} // namespace patchrt
