/*
 * Checks the low-level gain curve, dbToGain (10^(dB/20), so -65 dB gives 0.000562341) and the pan
 * window that sets the left and right levels.
 */
#include "patch/sound/gain_law.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace patchrt;

TEST(GainLaw, LowLevelCurveMapsTheBottomOfTheRange)
{
    struct Case {
        double in, outDb, linear;
    };
    // The expected values lie on a line from -55 to -65 dB down to -72 to -100 dB, with slope
    // 35/17, so -60 gives -65 - 5 x 35/17 = -75.294.
    const Case cases[] = {
        {-55, -65, 0.000562341},      {-72, -100, 0.00001},          {-60, -75.2941176, 0.000171907},
        {-63.5, -82.5, 0.0000749894}, {std::nan(""), -100, 0.00001}, // a NaN gain is read as -72 dB
    };
    for (const auto& c : cases) {
        const double db = lowLevelCurveDb(c.in);
        EXPECT_NEAR(db, c.outDb, 1e-6) << c.in;
        EXPECT_NEAR(dbToGain(db) / c.linear, 1, 1e-5) << c.in;
    }
    EXPECT_NEAR(dbToGain(-54.99), 0.00178033, 1e-8);
}

TEST(GainLaw, PanWindowIsEqualPowerAndZeroOutside)
{
    struct Case {
        double t, w;
    };
    // The cases fit sqrt(1 - |t|) for |t| < 1, so the left and right powers, (1 - a) and a, sum to
    // one.
    const Case cases[] = {{0, 1},   {0.5, std::sqrt(0.5)}, {-0.5, std::sqrt(0.5)}, {0.75, 0.5}, {1, 0}, {-1, 0},
                          {1.5, 0}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(panWindow(c.t), c.w) << c.t;
    // Left w(a), right w(a - 1): the powers add to 1 across the whole position range.
    for (double a = 0; a <= 1; a += 0.125)
        EXPECT_NEAR(panWindow(a) * panWindow(a) + panWindow(a - 1) * panWindow(a - 1), 1, 1e-12);
}

} // namespace
