/*
 * Table-driven checks of the transport helpers. They convert a target time in milliseconds to a
 * sample offset within the current block and pick the tempo or time-signature entry in force at a
 * time. They also extrapolate beats from the last beat/time pair at the given tempo while the
 * transport runs.
 */
#include "patch/transport_lookups.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace patchrt;

TEST(TransportLookups, BlockSampleIndexTruncatesAndClampsBeforeTheBlock) {
    struct Case { double t, now, sr; std::uint64_t index; };
    // 101 ms against now 100 at 44100 is 44.1 samples, truncated to 44, and 10 ms at 48000 is 480.
    // A time before now clamps to 0, and a huge time saturates at UINT64_MAX.
    const Case cases[] = {{100, 100, 44100, 0}, {99, 100, 44100, 0}, {101, 100, 44100, 44},
                          {110, 100, 48000, 480}, {1e300, 0, 44100, UINT64_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(msToBlockSampleIndex(c.t, c.now, c.sr), c.index) << c.t;
    const double table[] = {120, 120, 90, 90};
    EXPECT_EQ(tableValueInForce(table, 4, 2, 100), 90);
    // Index 4 is past the four-entry table, so the last argument, 100, comes back.
    EXPECT_EQ(tableValueInForce(table, 4, 4, 100), 100);
}

TEST(TransportLookups, BarRate) {
    EXPECT_DOUBLE_EQ(barRateFromTempo(120), 0.5);
    EXPECT_DOUBLE_EQ(barRateFromTempo(60), 0.25);
    // The rate is proportional to tempo, with 120 giving 0.5, yet a zero tempo must give infinity.
    EXPECT_TRUE(std::isinf(barRateFromTempo(0)));
}

TEST(TransportLookups, BeatTimeUsesTheLastPairAtOrBeforeTheTime) {
    // Pairs are beats then milliseconds. At 2000 ms, running at 60, the result is 8 beats at 1000
    // ms plus one second of beats, so 9. At -10 ms, before every pair, it extrapolates from the
    // first pair to -0.02.
    const double pairs[] = {0, 0, 8, 1000, 16, 3000};
    struct Case { double t; bool running; double tempo, beats; };
    const Case cases[] = {
        {500, false, 120, 0}, {500, true, 120, 1}, {1000, true, 120, 8},
        {2000, true, 60, 9},  {3500, false, 60, 16}, {-10, true, 120, -0.02},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(beatTimeAt(pairs, 6, c.t, c.running, c.tempo), c.beats) << c.t;
}

TEST(TransportLookups, TimeSignatureUsesTheLastTripleAtOrBeforeTheTime) {
    // Triples are numerator, denominator and time; -5 comes before the first triple and still
    // reads 4/4.
    const double triples[] = {4, 4, 0, 3, 4, 100, 7, 8, 200};
    struct Case { double t, num, den; };
    const Case cases[] = {{-5, 4, 4}, {50, 4, 4}, {100, 3, 4}, {150, 3, 4}, {900, 7, 8}};
    for (const auto& c : cases) {
        double n = 0, d = 0;
        timeSignatureAt(triples, 9, c.t, n, d);
        EXPECT_EQ(n, c.num) << c.t;
        EXPECT_EQ(d, c.den) << c.t;
    }
}

} // namespace
