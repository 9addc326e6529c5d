/*
 * Checks LevelMeter, which counts samples in whole blocks and reports once 50 ms have passed,
 * measuring the peak of the mono mix (L + R) / 2. applyReport turns each report into a display
 * value that rises at once along a 0.2 power and falls a tenth of the way per report; prepare sets
 * the rate and interval first.
 */
#include "patch/sound/level_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using patchrt::LevelMeter;

TEST(LevelMeter, ReportsEveryWholeNumberOfBlocksCoveringFiftyMilliseconds)
{
    struct Case {
        double sr;
        std::size_t block;
        std::int64_t interval;
        int blocksPerReport;
    };
    // At 48000 Hz the interval is 2400 samples, and 2400/64 = 37.5 rounds up to 38 blocks. Reports
    // at 38, 76 and 114 show the count starts again after each report rather than carrying the
    // spare 32 samples, which would report at block 113.
    const Case cases[] = {{44100, 512, 2205, 5}, {44100, 4096, 2205, 1}, {48000, 64, 2400, 38}, {48000, 2400, 2400, 1}};
    for (const auto& c : cases) {
        LevelMeter meter;
        meter.prepare(c.sr);
        EXPECT_EQ(meter.interval(), c.interval);
        std::vector<double> zero(c.block, 0);
        std::vector<int> reports;
        for (int b = 1; b <= 3 * c.blocksPerReport; ++b)
            if (meter.processBlock(zero.data(), zero.data(), c.block))
                reports.push_back(b);
        EXPECT_EQ(reports, (std::vector<int>{c.blocksPerReport, 2 * c.blocksPerReport, 3 * c.blocksPerReport}))
            << c.sr << " " << c.block;
    }
}

TEST(LevelMeter, PeakOfTheMonoMixRisesAtOnceAndFallsByATenth)
{
    LevelMeter meter;
    meter.prepare(44100);
    std::vector<double> left(4096, 0), right(4096, 0), zero(4096, 0);
    left[10] = 0.5;
    right[10] = 0.5;
    ASSERT_TRUE(meter.processBlock(left.data(), right.data(), 4096));
    EXPECT_NEAR(meter.applyReport(meter.reportValue()), std::pow(0.5, 0.2), 1e-12); // 0.8706
    left[10] = -1;
    right[10] = -1;
    ASSERT_TRUE(meter.processBlock(left.data(), right.data(), 4096));
    EXPECT_DOUBLE_EQ(meter.applyReport(meter.reportValue()), 1);
    double expected = 1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(meter.processBlock(zero.data(), zero.data(), 4096));
        EXPECT_EQ(meter.reportValue(), 0);
        // Each report of 0 takes a tenth of the remaining distance: 1, 0.9, 0.81, 0.729.
        expected = expected + (0 - expected) * 0.1;
        EXPECT_DOUBLE_EQ(meter.applyReport(0), expected);
    }
    // A pair that cancels in the mono mix shows nothing; one side alone counts half.
    left.assign(4096, 0);
    right.assign(4096, 0);
    left[5] = 1;
    right[5] = -1;
    left[6] = 0.8;
    meter.processBlock(left.data(), right.data(), 4096);
    // The pair at sample 5 mixes to 0 and the lone 0.8 to 0.4, so the peak is 0.4.
    EXPECT_DOUBLE_EQ(meter.reportValue(), 0.4);
}

} // namespace

namespace {

// A sample rate that is not a number, infinite or absurd gives an interval the counter can hold
// (the conversion to an integer would otherwise be undefined) and the meter keeps working.
TEST(LevelMeter, AnyRateGivesAnIntervalTheCounterCanHold)
{
    // NaN becomes an interval of 0, and rates past the range clamp to plus or minus 1e15 samples
    // with the sign kept.
    const struct {
        double sr;
        std::int64_t interval;
    } cases[] = {
        {std::nan(""), 0},
        {1e300, 1000000000000000},
        {INFINITY, 1000000000000000},
        {-INFINITY, -1000000000000000},
    };
    for (const auto& c : cases) {
        LevelMeter meter;
        meter.prepare(c.sr);
        EXPECT_EQ(meter.interval(), c.interval) << c.sr;
        std::vector<double> half(64, 0.5);
        // The return is not checked; this call only has to complete at these intervals.
        meter.processBlock(half.data(), half.data(), 64);
    }
}

} // namespace
