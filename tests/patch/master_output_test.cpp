#include "patch/master_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using patchrt::MasterOutput;

TEST(MasterOutput, PanLawAimsRightBeforeLeft) {
    struct Case { double pan, left, right; };
    const double h = std::sqrt(0.5);
    const Case cases[] = {{-1, 1, 0}, {1, 0, 1}, {0, h, h}, {0.5, std::sqrt(0.25), std::sqrt(0.75)}};
    for (const auto& c : cases) {
        MasterOutput m;
        m.initialize();
        m.leftRamp.reset(0, 0);
        m.rightRamp.reset(0, 0);
        m.setMasterGain(2, 0, 0, 44100);
        m.setGlobalPan(c.pan, 0, 0, 44100);
        EXPECT_DOUBLE_EQ(m.leftRamp.value(), 2 * c.left) << c.pan;
        EXPECT_DOUBLE_EQ(m.rightRamp.value(), 2 * c.right) << c.pan;
    }
}

TEST(MasterOutput, StartUpTargetsRampOver441SamplesThenChangesApplyToTheWholeBlock) {
    MasterOutput m;
    m.initialize();
    // The start-up pass: "Global Gain" 0 dB, then "Global Pan" 0.
    m.setMasterGain(1, 0, 0, 44100);
    m.setGlobalPan(0, 0, 0, 44100);
    std::vector<double> l(512), r(512);
    bool lf = false, rf = false;
    m.renderRamps(l.data(), r.data(), 512, 0, lf, rf);
    EXPECT_TRUE(lf && rf);
    EXPECT_EQ(l[0], 0);
    EXPECT_NEAR(l[220], 220 * std::sqrt(0.5) / 441, 1e-12);
    EXPECT_EQ(l[441], std::sqrt(0.5));
    EXPECT_EQ(r[441], std::sqrt(0.5));
    m.setGlobalPan(1, 512, 300, 44100);
    m.renderRamps(l.data(), r.data(), 512, 512, lf, rf);
    EXPECT_FALSE(lf || rf);
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(r[0], 1);
}

TEST(MasterOutput, ReportsLandInGroupRmsWithTheMasterLast) {
    MasterOutput m;
    m.initialize();
    m.applyReport(MasterOutput::kMasterMeter, 1);
    m.applyReport(7, 0.5); // group 7
    EXPECT_EQ(m.groupRms[8], 1);
    EXPECT_NEAR(m.groupRms[6], std::pow(0.5, 0.2), 1e-12);
}

} // namespace
