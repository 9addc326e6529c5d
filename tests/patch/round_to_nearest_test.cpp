/*
 * Checks that patchrt::roundToNearest sends exact halves away from zero on both signs and sends
 * every other value to the nearest integer. The checks cover a half above 1e15 and the nearest
 * doubles on either side of 2.5. NaN and both infinities must come back unchanged.
 */
#include "patch/common/round_to_nearest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RoundToNearest, HalvesGoAwayFromZeroAndOtherValuesToTheNearest)
{
    struct Case {
        double in, out;
    };
    // 1e15 + 0.5 is still exactly representable, since doubles near 1e15 are 0.125 apart, so the
    // half case holds there too. The nextafter cases sit one step above and below 2.5 and must go
    // to 3 and 2.
    const Case cases[] = {
        {0.0, 0.0},
        {0.49999, 0.0},
        {0.5, 1.0},
        {2.5, 3.0},
        {2.4999, 2.0},
        {7.0, 7.0},
        {-0.5, -1.0},
        {-1.5, -2.0},
        {-2.5, -3.0},
        {-2.4999, -2.0},
        {-7.0, -7.0},
        {1e15 + 0.5, 1e15 + 1},
        {std::nextafter(2.5, 3.0), 3.0},
        {std::nextafter(2.5, 2.0), 2.0},
        {-std::nextafter(2.5, 2.0), -2.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(patchrt::roundToNearest(c.in), c.out) << "input " << c.in;
}

TEST(RoundToNearest, NonFiniteInputsPassThrough)
{
    // NaN never compares equal to itself, so it is checked with isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(patchrt::roundToNearest(std::nan(""))));
    EXPECT_EQ(patchrt::roundToNearest(INFINITY), INFINITY);
    EXPECT_EQ(patchrt::roundToNearest(-INFINITY), -INFINITY);
}

} // namespace
