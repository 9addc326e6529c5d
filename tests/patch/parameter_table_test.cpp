// The parameter table as hosts see it: through the core object, its parameter interface and
// the engine, down to the installed main patcher.

#include "patch/presets/parameter_table.h"

#include "tests/patch/main_patch_core.h"
#include "tests/support/channel_buffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace params = patchrt::params;

// One row of the table as the test expects it. `steps` is 0 on the rows that the constrain test
// shows keeping fractional values. `exponent` is 1 on every row except the gains.
struct ExpectedRow {
    std::string name;
    double minimum, maximum, initial;
    int steps;
    std::vector<std::string> enumValues;
    double exponent;
    std::string unit;
};

// Typed out once more by hand, so that a slip in the patch's table shows up here.
std::vector<ExpectedRow> expectedTable()
{
    // The first seven rows are indices 0 to 6. Fader is 0, Looper Bars is 2, Quantize is 5 and
    // Invert Skew is 6.
    std::vector<ExpectedRow> t = {
        {"Fader", 0, 1, 0, 0, {}, 1, ""},
        {"Looper Enable", 0, 1, 0, 2, {"Off", "On"}, 1, ""},
        {"Looper Bars", 0, 4, 4, 5, {"16", "8", "4", "2", "1"}, 1, ""},
        {"Spread", 0, 1, 1, 0, {}, 1, ""},
        {"Skew", -1, 1, 0, 0, {}, 1, ""},
        {"Quantize", 0, 7, 3, 8, {"Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off"}, 1, ""},
        {"Invert Skew", 0, 1, 0, 2, {}, 1, ""},
    };
    // Appends sixteen trigger rows: all eight Right lanes first, then all eight Left. So Trig A
    // Right is index 7, Trig H Right is 14, Trig A Left is 15 and Trig H Left is 22.
    for (const char* side : {" Right", " Left"})
        for (char lane = 'A'; lane <= 'H'; ++lane)
            t.push_back({std::string("Trig ") + lane + side, 0, 1, 1, 2, {}, 1, ""});
    // Unnamed templates for the repeated group rows. `as` copies one and sets its name. Gain is
    // the only template with a unit and an exponent other than 1.
    const ExpectedRow gain{"", -72, 6, 0, 0, {}, 0.3, "dB"};
    const ExpectedRow pitch{"", -12, 12, 0, 0, {}, 1, ""};
    const ExpectedRow filter{"", -100, 100, 0, 0, {}, 1, ""};
    auto as = [](ExpectedRow r, const char* name) {
        r.name = name;
        return r;
    };
    // These rows are indices 23 to 53. Shaker is 23, Base Note 26, Global Gain 27, Global Pan 28
    // and Group1 Gain 29. Groups come in pairs: two gains, then each group's pitch and filter.
    // Global Pitch sits at 33, between Group1 and Group2, which is why group indices do not step
    // evenly.
    const std::vector<ExpectedRow> rest = {
        {"Shaker", 0, 1, 1, 0, {}, 1, ""},
        {"Shake Right", 0, 1, 1, 2, {}, 1, ""},
        {"Shake Left", 0, 1, 1, 2, {}, 1, ""},
        {"Base Note", 0, 100, 36, 101, {}, 1, ""},
        as(gain, "Global Gain"),
        {"Global Pan", -1, 1, 0, 0, {}, 1, ""},
        as(gain, "Group1 Gain"),
        as(gain, "Group2 Gain"),
        as(pitch, "Group1 Pitch"),
        as(filter, "Group1 Filter"),
        as(pitch, "Global Pitch"),
        as(pitch, "Group2 Pitch"),
        as(filter, "Group2 Filter"),
        as(gain, "Group3 Gain"),
        as(gain, "Group4 Gain"),
        as(pitch, "Group3 Pitch"),
        as(filter, "Group3 Filter"),
        as(pitch, "Group4 Pitch"),
        as(filter, "Group4 Filter"),
        as(gain, "Group5 Gain"),
        as(gain, "Group6 Gain"),
        as(pitch, "Group5 Pitch"),
        as(filter, "Group5 Filter"),
        as(pitch, "Group6 Pitch"),
        as(filter, "Group6 Filter"),
        as(gain, "Group7 Gain"),
        as(gain, "Group8 Gain"),
        as(pitch, "Group7 Pitch"),
        as(filter, "Group7 Filter"),
        as(pitch, "Group8 Pitch"),
        as(filter, "Group8 Filter"),
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

// `core` is bound to a member of `main`, so `main` must stay declared first. Members are
// initialised in declaration order.
class ParameterTable : public ::testing::Test {
protected:
    tromvelix::test::MainPatchCore main;
    patchrt::CoreObject& core = main.core;
};

TEST_F(ParameterTable, EveryRowMatchesTheTable)
{
    const std::vector<ExpectedRow> expected = expectedTable();
    // Both counts are asserted before the loop so that `expected[i]` cannot be read past its end.
    ASSERT_EQ(expected.size(), 54u);
    ASSERT_EQ(core.getNumParameters(), 54);
    for (std::int64_t i = 0; i < 54; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        const ExpectedRow& e = expected[i];
        EXPECT_EQ(core.getParameterName(i), e.name);
        // Each row's id is the same string as its name.
        EXPECT_EQ(core.getParameterId(i), e.name);
        EXPECT_EQ(core.getParameterValue(i), e.initial);

        // Every field is prefilled with the opposite of the expected result, so each check proves
        // `getParameterInfo` wrote the field rather than leaving it as it was.
        patchrt::ParameterInfo info;
        info.debug = true;
        info.visible = false;
        info.stored = info.transmitted = info.initialised = false;
        info.displayName = "stale";
        info.signalIndex = 7;
        core.getParameterInfo(i, &info);
        EXPECT_EQ(info.type, patchrt::ParameterTypeNumber);
        EXPECT_EQ(info.ioType, patchrt::IOTypeUndefined);
        EXPECT_EQ(info.min, e.minimum);
        EXPECT_EQ(info.max, e.maximum);
        EXPECT_EQ(info.initialValue, e.initial);
        EXPECT_EQ(info.exponent, e.exponent);
        EXPECT_EQ(info.steps, e.steps);
        EXPECT_FALSE(info.debug);
        EXPECT_TRUE(info.stored && info.transmitted && info.initialised);
        EXPECT_TRUE(info.visible);
        EXPECT_STREQ(info.displayName, "");
        EXPECT_EQ(info.unit, e.unit);
        EXPECT_EQ(info.signalIndex, -1);
        // Invert Skew has 2 steps but no labels and must give null. A nonzero step count alone
        // does not decide whether labels exist.
        if (e.enumValues.empty()) {
            EXPECT_EQ(info.enumValues, nullptr);
        } else {
            ASSERT_NE(info.enumValues, nullptr);
            // On the labelled rows the step count equals the label count (2, 5 and 8), so indexing
            // by `info.steps` stays inside `e.enumValues`.
            for (int k = 0; k < info.steps; ++k)
                EXPECT_EQ(info.enumValues[k], e.enumValues[k]);
        }
    }
    // The engine maps every id to its index.
    const auto& ids = core.getEngine().getIdMap();
    EXPECT_EQ(ids.size(), 54u);
    for (std::int64_t i = 0; i < 54; ++i)
        EXPECT_EQ(ids.at(expected[i].name), i);
    // `params::row` gives null on both sides of the range 0 to 53.
    for (std::int64_t outside : {std::int64_t{54}, std::int64_t{1000}, std::int64_t{-1}})
        EXPECT_EQ(params::row(outside), nullptr) << outside;
}

TEST(ParameterTableRows, GroupIndicesFollowTheInterleavedOrder)
{
    // Follows from the interleaved order. Group1 Gain is 29, Group2 Gain 30, Group1 Pitch 31 and
    // Group1 Filter 32. Then Global Pitch takes 33, so Group2 Pitch and Filter are 34 and 35.
    const std::int64_t gains[] = {29, 30, 36, 37, 42, 43, 48, 49};
    const std::int64_t pitches[] = {31, 34, 38, 40, 44, 46, 50, 52};
    const std::int64_t filters[] = {32, 35, 39, 41, 45, 47, 51, 53};
    for (int g = 1; g <= 8; ++g) {
        EXPECT_EQ(params::groupGainIndex(g), gains[g - 1]);
        EXPECT_EQ(params::groupPitchIndex(g), pitches[g - 1]);
        EXPECT_EQ(params::groupFilterIndex(g), filters[g - 1]);
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One conversion check: the parameter index, the value passed in and the value expected back.
struct ConversionCase {
    std::int64_t index;
    double in;
    double out;
};

TEST_F(ParameterTable, ConstrainClampsAndRoundsSteppedParametersHalvesAwayFromZero)
{
    // Worked cases. Quantize (5, range 0 to 7) rounds 2.5 up to 3 and clamps 9 to 7. Base Note
    // (26) rounds 36.5 to 37. The continuous rows Global Pan (28) and Global Gain (27) clamp but
    // keep fractions like 0.25 and -8.5. Group1 Pitch (31) clamps 12.5 to 12.
    const ConversionCase cases[] = {
        {5, 2.5, 3},
        {5, 9, 7},
        {5, 3.49, 3},
        {26, -4, 0},
        {26, 36.5, 37},
        {26, 100.4, 100},
        {28, -1.5, -1},
        {28, 0.25, 0.25},
        {27, -80, -72},
        {27, -8.5, -8.5},
        {32, 250, 100},
        {6, 0.4, 0},
        {6, 0.5, 1},
        {2, 3.5, 4},
        {2, -3, 0},
        {0, 0.3, 0.3},
        {31, 12.5, 12},
        // an index no parameter has keeps its value
        {54, 5.5, 5.5},
        {-1, -7.25, -7.25},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(core.constrainParameterValue(c.index, c.in), c.out) << "index " << c.index << " value " << c.in;
}

// NaN lands on the row minimum in both directions. In the normalised range it becomes 0.
TEST_F(ParameterTable, NaNIsConstrainedToTheMinimumOfEveryParameter)
{
    for (std::int64_t i = 0; i < 54; ++i) {
        EXPECT_EQ(core.constrainParameterValue(i, kNaN), params::row(i)->minimum) << "index " << i;
        EXPECT_EQ(core.convertToNormalizedParameterValue(i, kNaN), 0.0) << "index " << i;
        EXPECT_EQ(core.convertFromNormalizedParameterValue(i, kNaN), params::row(i)->minimum) << "index " << i;
    }
}

TEST_F(ParameterTable, ToNormalizedFollowsEachClassFormula)
{
    // The linear rows expect `(v - min) / (max - min)`, clamped. For example, Base Note 36 gives
    // 36/100 = 0.36, Group1 Filter 50 gives 150/200 = 0.75, and Skew -0.5 gives 0.25. Stepped rows
    // round first: Looper Bars 2.4 becomes 2, then 2/4 = 0.5. Unknown indices pass the value
    // through unchanged.
    const ConversionCase exact[] = {
        {27, -72, 0},    {27, 6, 1},     {27, -100, 0}, {2, 3, 0.75},   {2, 2.4, 0.5}, {31, -20, 0},
        {31, 0, 0.5},    {26, 36, 0.36}, {26, 150, 1},  {28, 0, 0.5},   {28, -2, 0},   {28, 3, 1},
        {4, -0.5, 0.25}, {1, 0.4, 0},    {1, 0.5, 1},   {32, 50, 0.75}, {32, -101, 0}, {0, 1.5, 1},
        {3, -0.5, 0},    {5, 0, 0},      {5, 7, 1},     {999, 7, 7},    {-5, 3, 3},
    };
    for (const ConversionCase& c : exact)
        EXPECT_EQ(core.convertToNormalizedParameterValue(c.index, c.in), c.out)
            << "index " << c.index << " value " << c.in;

    // Global Gain's exponent of 0.3 bends the curve. 0 dB gives `(72/78)^(1/0.3)`, about 0.766,
    // where a linear map would give about 0.923.
    EXPECT_NEAR(core.convertToNormalizedParameterValue(27, 0), 0.7658193094, 1e-10);
    EXPECT_DOUBLE_EQ(core.convertToNormalizedParameterValue(5, 5), 5 * 0.14285714285714285);
}

TEST_F(ParameterTable, FromNormalizedFollowsEachClassFormula)
{
    // Stepped results come back without snapping to an exact integer: 5/7 on Quantize returns
    // 4.999999999999999. For that reason the round-trip test passes results through
    // `constrainParameterValue`. Out-of-range input is clamped to 0 to 1 on known rows and passed
    // through on unknown ones.
    const ConversionCase exact[] = {
        {5, 5.0 / 7.0, 4.999999999999999},
        {2, 0.6, 2},
        {2, 0.625, 3},
        {26, 0.36, 36},
        {27, 0, -72},
        {27, 1, 6},
        {28, 0.25, -0.5},
        {31, 0.5, 0},
        {32, 0.75, 50},
        {1, 0.49, 0},
        {1, 0.5, 1},
        {0, 0.3, 0.3},
        {54, 1.7, 1},
        {-1, -0.2, 0},
        {1000, 0.4, 0.4},
    };
    for (const ConversionCase& c : exact)
        EXPECT_EQ(core.convertFromNormalizedParameterValue(c.index, c.in), c.out)
            << "index " << c.index << " value " << c.in;

    // The inverse of the gain curve: `-72 + 78 * 0.5^0.3`, about -8.644.
    EXPECT_NEAR(core.convertFromNormalizedParameterValue(27, 0.5), -8.6443130842, 1e-9);
    // Inputs above 1 or below 0 must behave exactly like 1 and 0 on every row.
    for (std::int64_t i = 0; i < 54; ++i) {
        EXPECT_EQ(core.convertFromNormalizedParameterValue(i, 1.7), core.convertFromNormalizedParameterValue(i, 1))
            << "index " << i;
        EXPECT_EQ(core.convertFromNormalizedParameterValue(i, -0.2), core.convertFromNormalizedParameterValue(i, 0))
            << "index " << i;
    }
}

TEST_F(ParameterTable, SteppedValuesSurviveARoundTripThroughTheNormalisedRange)
{
    // Indices 1, 2, 5 and 26 are the stepped rows, with 2, 5, 8 and 101 steps. Every step index
    // must survive the round trip through the normalised range.
    for (std::int64_t i : {std::int64_t{1}, std::int64_t{2}, std::int64_t{5}, std::int64_t{26}}) {
        const params::Row* r = params::row(i);
        for (int k = 0; k < r->steps; ++k)
            EXPECT_EQ(core.constrainParameterValue(
                          i, core.convertFromNormalizedParameterValue(i, core.convertToNormalizedParameterValue(i, k))),
                      k)
                << "index " << i << " step " << k;
    }
}

} // namespace

namespace {

TEST_F(ParameterTable, ANaNFromTheHostOrAnEventReachesThePatchAsTheMinimum)
{
    // One block first, so start-up reports are drained and then cleared. After that, only the
    // reports caused below remain.
    core.prepareToProcess(48000, 64);
    tromvelix::test::ChannelBuffers<float> out(2, 64);
    core.process(nullptr, 0, out.pointers(), 2, 64, nullptr, nullptr);
    main.handler.drain();
    main.handler.clear();

    // The row minimums are -1 for Global Pan (28) and -12 for Group1 Pitch (31).
    core.setParameterValue(28, kNaN, 0); // host automation
    patchrt::ParameterEvent event;       // a queued event, not constrained on the way
    event.index = 31;
    event.value = kNaN;
    core.scheduleEvent(event);
    // 16 blocks of 64 samples at 48 kHz is about 21.3 ms.
    for (int block = 0; block < 16; ++block) // past the 15 ms between two reports
        core.process(nullptr, 0, out.pointers(), 2, 64, nullptr, nullptr);
    main.handler.drain();

    // Both NaNs reach the patch and the core's values as the row minimums.
    EXPECT_EQ(main.patch().getParameterValue(28), -1);
    EXPECT_EQ(main.patch().getParameterValue(31), -12);
    EXPECT_EQ(core.getParameterValue(28), -1);
    EXPECT_EQ(core.getParameterValue(31), -12);
    // The host's own change comes back as its echo and is dropped; the event's NaN is corrected.
    EXPECT_EQ(main.handler.parameterTexts(), (std::vector<std::string>{"param 31 -12 @1.33333"}));
}

} // namespace
