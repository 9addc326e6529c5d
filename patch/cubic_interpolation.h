#pragma once

#include "patch/sample_view.h"

namespace patchrt {

// Four-frame cubic read of one channel at a fractional read index, evaluated between frames
// i + 1 and i + 2 (one frame later than a direct read). Frame indices wrap modulo the frame
// count, so a sample shorter than four frames never reads outside its buffer.
// The view must hold at least one frame and channel < channels.
double interpolateCubic(const SampleView& view, std::uint64_t channel, double readIndex);

// The same read for the first `count` channels (1 or 2) at once, sharing the weights.
void interpolateCubicChannels(const SampleView& view, std::uint64_t count, double readIndex, double* out);

} // namespace patchrt
