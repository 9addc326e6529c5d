/*
 * Checks MasterOutput's gain ramps and meter reports. Targets set right after initialize ramp from
 * 0 over 441 samples (10 ms at 44.1 kHz) and set both ramp flags. Later targets apply from the
 * block's first sample with no ramp.
 */
#include "patch/sound/master_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using patchrt::MasterOutput;

TEST(MasterOutput, StartUpTargetsRampOver441SamplesThenChangesApplyToTheWholeBlock)
{
    MasterOutput m;
    m.initialize();
    // The start-up pass: "Global Gain" 0 dB (right 0, left 1), then "Global Pan" 0.
    m.setMasterGainRight(0, 0, 0, 44100);
    m.setMasterGainLeft(1, 0, 0, 44100);
    m.setMasterGainRight(std::sqrt(0.5), 0, 0, 44100);
    m.setMasterGainLeft(std::sqrt(0.5), 0, 0, 44100);
    std::vector<double> l(512), r(512);
    bool lf = false, rf = false;
    m.renderRamps(l.data(), r.data(), 512, 0, lf, rf);
    EXPECT_TRUE(lf && rf);
    EXPECT_EQ(l[0], 0);
    // Halfway through, the ramp is 220/441 of the way from 0 to sqrt(0.5), about 0.3527.
    EXPECT_NEAR(l[220], 220 * std::sqrt(0.5) / 441, 1e-12);
    EXPECT_EQ(l[441], std::sqrt(0.5));
    EXPECT_EQ(r[441], std::sqrt(0.5));
    // Even with a nonzero offset argument, these later targets hold from sample 0 of the block,
    // and neither ramp flag is set.
    m.setMasterGainRight(1, 512, 300, 44100);
    m.setMasterGainLeft(0, 512, 300, 44100);
    m.renderRamps(l.data(), r.data(), 512, 512, lf, rf);
    EXPECT_FALSE(lf || rf);
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(r[0], 1);
}

TEST(MasterOutput, ReportsLandInGroupRmsWithTheMasterLast)
{
    MasterOutput m;
    m.initialize();
    m.applyReport(MasterOutput::kMasterMeter, 1);
    m.applyReport(7, 0.5); // group 7
    EXPECT_EQ(m.groupRms[8], 1);
    // Group n goes to slot n - 1, stored as the report raised to the power 0.2, so 0.5 gives about
    // 0.8706.
    EXPECT_NEAR(m.groupRms[6], std::pow(0.5, 0.2), 1e-12);
}

} // namespace
