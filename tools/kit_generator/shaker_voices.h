#pragma once

#include "tools/kit_generator/stereo_sound.h"

// The shaker slots. Pair A is a bead shaker, pair B a tambourine, so the two pairs that the
// outer lanes select sound clearly apart; within a pair the downward stroke is darker and slower,
// the upward one brighter and snappier, as a real shaker sounds moving back and forth.
namespace kitgen {
StereoSound beadShakerDown();
StereoSound beadShakerUp();
StereoSound tambourineDown();
StereoSound tambourineUp();
} // namespace kitgen
