#pragma once

#include <cstddef>
#include <cstdint>

namespace patchrt {

// Sample index inside the current block of a time t (ms): the time after the engine's current
// time, in samples, truncated. Times before the block start give 0.
std::uint64_t msToBlockSampleIndex(double t, double engineTime, double sampleRate);

// A per-sample table's value at a block sample index, or the current value when the index lies
// outside the block.
double tableValueInForce(const double* table, std::uint64_t blockSize, std::uint64_t index,
                         double currentValue);

// Hz of one bar of four beats at a tempo; a tempo of 0 gives an infinite rate.
double barRateFromTempo(double tempo);

// Beat time at t from the flat [beats, ms] pair list: the last pair whose ms <= t (the first pair
// when none qualifies), advanced by tempo x (t - ms) / 60000 while running. An empty list gives 0.
double beatTimeAt(const double* pairs, std::size_t valueCount, double t, bool running,
                  double tempo);

// The [numerator, denominator] of the last [numerator, denominator, ms] triple whose ms <= t (the
// first triple when none qualifies). An empty list gives 4/4.
void timeSignatureAt(const double* triples, std::size_t valueCount, double t, double& numerator,
                     double& denominator);

} // namespace patchrt
