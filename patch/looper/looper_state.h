#pragma once

#include "patch/looper/fader_looper.h"

namespace patchrt {

// Fader looper (mainpatch_looper.cpp; its per-block steps run from mainpatch_signal.cpp).
using LooperState = FaderLooper;

} // namespace patchrt
