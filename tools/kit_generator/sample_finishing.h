#pragma once

#include "tools/kit_generator/stereo_sound.h"

namespace kitgen {
// The peak every finished sample is scaled to: -3 dBFS leaves headroom for the voices' gain and
// for inter-sample peaks when a voice plays pitched.
constexpr double finishedPeak = 0.70794578438413791; // 10^(-3/20)

// Makes a raw synthesised sound a clean one-shot: cuts the tail once it has decayed below -80 dB
// of the peak, fades the first frames and the last quarter so that the sample starts and ends on exact zeros
// (no click when a voice starts it or reaches its end), and scales it to finishedPeak.
// fadeInSeconds stays short for drums, whose attack is the sound.
void finishSample(StereoSound& sound, double fadeInSeconds = 0.0005, double fadeOutSeconds = 0.012);

// The largest absolute sample value of both channels.
double peakOf(const StereoSound& sound);
} // namespace kitgen
