/*
 * Tests `RampLine`, a value that moves towards targets in straight segments rendered into sample
 * blocks. A ramp time in milliseconds becomes samples at the given rate; 10 ms at 44100 Hz is 441
 * samples. The first target after construction ramps over the line's ramp time. Once its segments
 * end, `rampTime()` reads 0, so later single targets jump. A target's block start and offset place
 * the segment's first sample, and the value holds before it. Lists give pairs of target and ramp
 * time.
 */
#include "patch/sound/ramp_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using patchrt::RampLine;

// Prefills with -99 so any sample the render leaves unwritten shows up. `*finished` receives
// render's return value.
std::vector<double> render(RampLine& line, std::size_t n, double blockStart, bool* finished = nullptr)
{
    std::vector<double> out(n, -99);
    const bool done = line.render(out.data(), n, blockStart);
    if (finished)
        *finished = done;
    return out;
}

TEST(RampLine, WithRampTimeZeroATargetJumpsForTheWholeNextBlock)
{
    // The constructor takes an initial value and a ramp time in ms; `AnEmptyListChangesNothing`
    // reads the first back through `value()`. With ramp time 0, the offset of 37 does not matter:
    // all 64 samples hold the target.
    RampLine line(5, 0);
    line.receiveTarget(0.25, 0, 37, 44100);
    const auto out = render(line, 64, 0);
    for (double v : out)
        EXPECT_EQ(v, 0.25);
    EXPECT_EQ(line.segmentCount(), 0u);
}

TEST(RampLine, FirstTargetRampsOverTheRampTimeThenLaterTargetsJump)
{
    RampLine line(0, 1); // 1 ms at 44.1 kHz: 44.1 samples
    line.receiveTarget(1, 0, 0, 44100);
    bool finished = false;
    const auto out = render(line, 64, 0, &finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(line.rampTime(), 0);
    EXPECT_EQ(out[0], 0);
    // The ramp rises by 1/44.1 per sample. Sample 45 is the first past 44.1 samples and is exactly
    // the target.
    EXPECT_NEAR(out[22], 22 / 44.1, 1e-12);
    EXPECT_NEAR(out[44], 44 / 44.1, 1e-12);
    EXPECT_EQ(out[45], 1); // the segment's end: exactly the target
    EXPECT_EQ(out[63], 1);

    line.receiveTarget(0.5, 64, 20, 44100);
    const auto next = render(line, 64, 64, &finished);
    // After the first ramp has ended, a new target jumps for the whole block, and render reports
    // false.
    EXPECT_FALSE(finished);
    EXPECT_EQ(next[0], 0.5);
}

TEST(RampLine, ARampStartsAtTheEventSampleAndHoldsBeforeIt)
{
    RampLine line(0, 10); // 441 samples
    line.receiveTarget(1, 1000, 100, 44100);
    std::vector<double> out(1024);
    line.render(out.data(), out.size(), 1000);
    // The event sits at sample 100 of the block starting at 1000. Samples 0 to 100 hold 0, and
    // sample 101 is the first step of 1/441.
    for (int k = 0; k <= 100; ++k)
        EXPECT_EQ(out[k], 0) << k;
    EXPECT_NEAR(out[101], 1 / 441.0, 1e-12);
    EXPECT_NEAR(out[100 + 441], 1, 1e-9);
    EXPECT_EQ(out[100 + 442], 1);
}

TEST(RampLine, ANewTargetCutsTheRunningSegmentWhereItStands)
{
    RampLine line(0, 10);
    line.receiveTarget(1, 0, 0, 44100); // ramps 0 -> 1 over 441 samples
    std::vector<double> out(100);
    line.render(out.data(), 100, 0);       // value after 100 samples: 100/441
    line.receiveTarget(0, 100, 50, 44100); // at sample 150 it stands at 150/441
    std::vector<double> next(600);
    line.render(next.data(), next.size(), 100);
    EXPECT_NEAR(next[49], 149 / 441.0, 1e-12); // still rising up to the event
    EXPECT_NEAR(next[50], 150 / 441.0, 1e-12); // turns at the event's sample
    EXPECT_LT(next[51], next[50]);
    // The turn back to 0 takes 441 samples from sample 150, with the same ramp time as the first
    // segment.
    EXPECT_NEAR(next[50 + 441], 0, 1e-12);
    EXPECT_EQ(next[599], 0);
}

TEST(RampLine, ListItemsCarryTheirOwnRampTimes)
{
    RampLine line(0, 10);
    // Pairs of target and ramp ms. 1 at 0 ms takes one sample. Then 0.5 at 1 ms takes 44.1 samples
    // from sample 1, so `out[23]` is `1 - 0.5 * 22 / 44.1`.
    const double list[] = {1, 0, 0.5, 1}; // jump-like 1-sample ramp to 1, then 44.1 samples to 0.5
    line.receive(list, 4, 0, 0, 44100);
    std::vector<double> out(64);
    line.render(out.data(), out.size(), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_NEAR(out[23], 1 - 0.5 * 22 / 44.1, 1e-12);
    EXPECT_EQ(out[63], 0.5);
    EXPECT_EQ(line.rampTime(), 0); // the line's own ramp time is cleared when its segments end
}

TEST(RampLine, AnEmptyListChangesNothing)
{
    RampLine line(0.3, 0);
    line.receive(nullptr, 0, 0, 0, 44100);
    // Nothing is queued, and the value stays at its initial 0.3.
    EXPECT_EQ(line.value(), 0.3);
    EXPECT_EQ(line.segmentCount(), 0u);
}

} // namespace
