#include "patch/fader/quantizer_grid.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using patchrt::metroDelayMs;
using patchrt::metroIntervalMs;
using patchrt::safeMod;

struct ModCase {
    double a, b, expected;
};

TEST(QuantizerGrid, SafeModFollowsEachOfItsPaths)
{
    const ModCase cases[] = {
        {5.3, 0, 0},               // zero divisor
        {7, 3, 1},                 // whole numbers: integer remainder
        {-7, 3, -1},               // ... with the sign of a
        {0.1, 0.25, 0.1},          // inside one period
        {-0.1, 0.25, -0.1},        // negative inside one period keeps its sign
        {0.3, 0.25, 0.3 - 0.25},   // second period
        {-0.3, 0.25, -0.3 + 0.25}, // second negative period
        {1.1, 0.25, 0.1},          // far away: fractional part of a / m
        {-1.1, -0.25, -0.1},       // divisor sign ignored
        {1e30, 0.5, 0},            // huge whole a with a fractional divisor
    };
    for (const auto& c : cases)
        EXPECT_NEAR(safeMod(c.a, c.b), c.expected, 1e-12) << c.a << " mod " << c.b;

    // The whole-number path never hands back a negative zero, and stays defined far beyond the
    // range of a 64-bit integer.
    EXPECT_FALSE(std::signbit(safeMod(-4, 2)));
    EXPECT_EQ(safeMod(3e20, 7), std::fmod(3e20, 7));
}

TEST(QuantizerGrid, IntervalsFollowTheTempo)
{
    EXPECT_DOUBLE_EQ(metroIntervalMs(120, 1.0 / 4), 125);
    EXPECT_DOUBLE_EQ(metroIntervalMs(120, 1.0 / 12), 500.0 / 12);
    EXPECT_NEAR(metroIntervalMs(90, 1.0 / 2), 333.333333, 1e-6);
    EXPECT_EQ(metroIntervalMs(0, 1.0 / 8), 0);
    EXPECT_EQ(metroIntervalMs(-60, 1.0 / 8), 0);
}

struct DelayCase {
    const char* what;
    double tempo, fraction, beat;
    bool fromTick;
    double expected;
};

TEST(QuantizerGrid, DelayReachesTheNextGridPoint)
{
    const DelayCase cases[] = {
        {"16n at beat 1.1 waits for beat 1.25", 120, 1.0 / 4, 1.1, false, 75},
        {"on a grid point a restart waits a full step", 120, 1.0 / 4, 1.25, false, 125},
        {"on a grid point a tick waits a full step", 120, 1.0 / 4, 1.25, true, 125},
        {"a restart just before a point fires almost at once", 120, 1.0 / 4, 1.2499999, false, 0.00005},
        {"a tick just before a point skips to the one after", 120, 1.0 / 4, 1.2499999, true, 125.00005},
        {"32nt", 120, 1.0 / 12, 0.1, false, (1.0 / 12 - 0.1 + 1.0 / 12) * 500},
        {"8n at 90 BPM", 90, 1.0 / 2, 2.2, false, 0.3 * 60000 / 90},
        {"tempo 0 waits for nothing", 0, 1.0 / 4, 3.3, false, 0},
        {"tempo 0 from a tick still waits for nothing", 0, 1.0 / 4, 3.3, true, 0},
    };
    for (const auto& c : cases) {
        const double interval = metroIntervalMs(c.tempo, c.fraction);
        EXPECT_NEAR(metroDelayMs(c.tempo, interval, c.beat, c.fromTick), c.expected, 1e-6) << c.what;
    }
}

} // namespace
