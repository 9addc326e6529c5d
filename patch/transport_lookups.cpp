/*
 * Converts transport times in milliseconds into sample indices within the current block, which
 * select per-sample table values. It also derives bar rate, beat position and time signature from
 * tempo and from flat arrays of change points. Each array lookup scans every entry and keeps the
 * highest index whose time is not after t, so list order decides which entry wins.
 */
#include "patch/transport_lookups.h"

#include <cmath>

namespace patchrt {

std::uint64_t msToBlockSampleIndex(double t, double engineTime, double sampleRate) {
    const double after = t - engineTime;
    // For example, t=1010 and engineTime=1000 at 48000 Hz give 10 ms × 48 samples/ms, which is
    // index 480.
    const double samples = (after > 0 ? after : 0.0) * sampleRate * 0.001;
    // Far-off times must not overflow the conversion; any index past the block uses the
    // current value anyway.
    if (!(samples < 1.8e19))
        return UINT64_MAX;
    return static_cast<std::uint64_t>(samples);
}

double tableValueInForce(const double* table, std::uint64_t blockSize, std::uint64_t index,
                         double currentValue) {
    return table != nullptr && index < blockSize ? table[index] : currentValue;
}

double barRateFromTempo(double tempo) {
    const double beatSeconds = tempo == 0 ? 0.0 : 60 / tempo;
    // At tempo 120 a beat lasts 0.5 s and a bar 2 s, giving 0.5 Hz.
    return 1 / (4 * beatSeconds);
}

double beatTimeAt(const double* pairs, std::size_t valueCount, double t, bool running,
                  double tempo) {
    const std::size_t count = valueCount / 2;
    if (count == 0)
        return 0;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (pairs[2 * i + 1] <= t)
            chosen = i;
    const double beats = pairs[2 * chosen];
    const double ms = pairs[2 * chosen + 1];
    // For example, the pair [8 beats, 1000 ms] with t=1500 and tempo 120 gives 8 + 120×500/60000 =
    // 9 beats.
    return running ? beats + tempo * (t - ms) / 60000 : beats;
}

void timeSignatureAt(const double* triples, std::size_t valueCount, double t, double& numerator,
                     double& denominator) {
    const std::size_t count = valueCount / 3;
    if (count == 0) {
        numerator = 4;
        denominator = 4;
        return;
    }
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (triples[3 * i + 2] <= t)
            chosen = i;
    numerator = triples[3 * chosen];
    denominator = triples[3 * chosen + 1];
}

} // namespace patchrt
