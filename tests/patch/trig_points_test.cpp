/*
 * Checks the rows of trigger points for the fader lanes. spreadFromParameter maps a 0..1 control
 * onto a start point, and trigPointsFromSpread lays the given number of lanes from that point to
 * its mirror, bent by skew. Rows are copied out through listbase's length and indexing and
 * compared against expected values rounded to four places.
 */
#include "patch/fader/trig_points.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using patchrt::listbase;
using patchrt::spreadFromParameter;
using patchrt::trigPointsFromSpread;

std::vector<double> toVector(listbase<double>& list)
{
    std::vector<double> out;
    for (std::uint64_t i = 0; i < list.length; ++i)
        out.push_back(list[i]);
    return out;
}

void expectPoints(listbase<double>& list, const std::vector<double>& expected, double tolerance, const char* what)
{
    const auto got = toVector(list);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance) << what << " point " << i;
}

struct RowCase {
    const char* what;
    double spreadParameter, skew;
    std::vector<double> points; // rounded to four places
};

TEST(TrigPoints, EightLaneRowsForSpreadAndSkew)
{
    const RowCase cases[] = {
        {"defaults", 1, 0, {0.01, 0.15, 0.29, 0.43, 0.57, 0.71, 0.85, 0.99}},
        {"no spread", 0, 0, {0.25, 0.3214, 0.3929, 0.4643, 0.5357, 0.6071, 0.6786, 0.75}},
        {"full skew up", 1, 1, {0.01, 0.27, 0.49, 0.67, 0.81, 0.91, 0.97, 0.99}},
        {"full skew down", 1, -1, {0.01, 0.03, 0.09, 0.19, 0.33, 0.51, 0.73, 0.99}},
        {"half spread, half skew", 0.5, 0.5, {0.13, 0.2828, 0.4233, 0.5504, 0.6624, 0.757, 0.83, 0.87}},
    };
    for (const auto& c : cases) {
        auto row = trigPointsFromSpread(8, spreadFromParameter(c.spreadParameter), c.skew);
        // The tolerance is half a unit in the fourth place, matching the rounding of the expected
        // rows, plus slack for values that are exact.
        expectPoints(row, c.points, 0.5e-4 + 1e-12, c.what);
    }
}

TEST(TrigPoints, SpreadMapsLinearlyOntoTheTravel)
{
    // Parameter 1 gives 0.01, 0 gives 0.25 and 0.5 gives 0.13, so the point is 0.25 − 0.24 ×
    // parameter.
    EXPECT_NEAR(spreadFromParameter(1), 0.01, 1e-15);
    EXPECT_EQ(spreadFromParameter(0), 0.25);
    EXPECT_NEAR(spreadFromParameter(0.5), 0.13, 1e-15);

    // Spread 0.5 without skew: evenly from 0.13, step 0.74 / 7.
    auto row = trigPointsFromSpread(8, 0.13, 0);
    for (std::uint64_t i = 0; i < 8; ++i)
        EXPECT_NEAR(row[i], 0.13 + 0.74 * static_cast<double>(i) / 7, 1e-15);
}

TEST(TrigPoints, LaneCountShapesTheRow)
{
    // With one lane the skew has no effect and the point is the spread itself, checked with zero
    // tolerance.
    auto single = trigPointsFromSpread(1, 0.2, 0.7);
    expectPoints(single, {0.2}, 0, "one lane sits at the spread");

    auto two = trigPointsFromSpread(2, 0.01, -0.5);
    expectPoints(two, {0.01, 0.99}, 1e-15, "two lanes sit at both ends whatever the skew");
}

} // namespace
