#pragma once

namespace patchrt {

// dB to linear gain as the patch computes it everywhere: 10^(dB x 0.05).
double dbToGain(double db);

// Equal-power pan window: sqrt(1 - |t|) inside (-1, 1), else 0. For a pan position a in 0..1
// the left gain is panWindow(a) and the right gain panWindow(a - 1).
double panWindow(double t);

// Gains above this level pass unchanged; the rest take the low-level curve.
constexpr double kLowLevelThresholdDb = -55;

// The low-level curve: -55..-72 dB onto -65..-100 dB, a straight line. A value that is not a
// number is read as the bottom of the range, -72 dB, so no NaN gain ever reaches a voice.
double lowLevelCurveDb(double db);

} // namespace patchrt
