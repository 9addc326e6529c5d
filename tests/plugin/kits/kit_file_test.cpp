#include "processor/kits/kit_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST (KitFile, ReadsProviderNameAndSamplesByIdWhateverTheElementNames)
{
    const auto kit = KitFile::parse (R"(<ANY provider="Morrowcast" name="First Kit">
        <SAMPLES>
          <X id="TRIG_01L" group="2" gain="-3" pan="-0.5" pitch="1.5"/>
          <SAMPLE id="TRIG_02L"/>
        </SAMPLES>
      </ANY>)");

    EXPECT_EQ (kit.getProvider(), "Morrowcast");
    EXPECT_EQ (kit.getName(), "First Kit");
    EXPECT_EQ (kit.findSample ("TRIG_01L"), KitSampleValues::fromFile (2, -3, -0.5, 1.5));
    // Each absent number counts as 1.
    EXPECT_EQ (kit.findSample ("TRIG_02L"), KitSampleValues::fromFile (1, 1, 1, 1));
    // Ids compare exactly.
    EXPECT_FALSE (kit.findSample ("trig_01l").has_value());
    EXPECT_FALSE (kit.findSample ("TRIG_03L").has_value());
}

TEST (KitFile, TextThatIsNotAKitReadsAsAnEmptyKit)
{
    for (const char* text : { "", "not xml at all", "<KIT provider=", "<<>>" })
    {
        SCOPED_TRACE (text);
        const auto kit = KitFile::parse (text);
        EXPECT_EQ (kit.getProvider(), "");
        EXPECT_EQ (kit.getName(), "");
        EXPECT_FALSE (kit.findSample ("TRIG_01L").has_value());
        EXPECT_TRUE (kit.getGroupNames().isEmpty());
    }
}

TEST (KitFile, GroupNamesLandAtTheirNumberWhenThatPlaceExists)
{
    struct Case
    {
        const char* groups;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { R"(<G id="1" name="Kick"/><G id="2" name="Snare"/><G id="3" name="Hats"/>)", { "Kick", "Snare", "Hats" } },
        { R"(<G id="0" name="Zero"/><G id="-4" name="Minus"/><G id="1" name="One"/>)", { "One" } },
        // Id 2 lands at the end (position 0), then id 1 overwrites it.
        { R"(<G id="2" name="Two"/><G id="1" name="One"/>)", { "One" } },
        { R"(<G id="1" name="One"/><G id="5" name="Five"/><G id="2" name="Two"/>)", { "One", "Two" } },
        // A run of digits too long for any number is held at the limit, not wrapped round.
        { R"(<G id="99999999999999999999999" name="Far"/><G id="-99999999999999999999999" name="Below"/>)", { "Far" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.groups);
        const auto kit = KitFile::parse (juce::String ("<KIT><GROUPS>") + c.groups + "</GROUPS></KIT>");
        EXPECT_EQ (kit.getGroupNames(), c.expected);
    }
}

TEST (KitSampleValues, FileValuesAreMadeFiniteAndKeptInsideThePatchRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double group, gain, pan, pitch;
        KitSampleValues expected;
    };
    const Case cases[] = {
        { "in range", 3, -6, 0.25, -2, { 3, -6, 0.25, -2 } },
        { "group outside 1..8 still names no voice", 12, 0, 0, 0, { 9, 0, 0, 0 } },
        { "negative group", -3, 0, 0, 0, { 0, 0, 0, 0 } },
        { "fractional group passes", 2.5, 0, 0, 0, { 2.5f, 0, 0, 0 } },
        { "gain, pan and pitch clamped", 1, 1e30, -7, 400, { 1, 6, -1, 12 } },
        { "lower limits", 1, -1e9, -1, -400, { 1, -72, -1, -12 } },
        { "not numbers become neutral", nan, nan, nan, nan, KitSampleValues::neutral() },
        { "infinities become neutral", inf, -inf, inf, -inf, KitSampleValues::neutral() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (KitSampleValues::fromFile (c.group, c.gain, c.pan, c.pitch), c.expected);
    }
}

TEST (KitFile, NumbersTooLargeForAFloatArriveClampedFromTheText)
{
    const auto kit = KitFile::parse (R"(<KIT><SAMPLES>
        <SAMPLE id="A" group="1e400" gain="1e39" pan="nonsense" pitch="-1e39"/>
      </SAMPLES></KIT>)");
    const auto values = kit.findSample ("A");
    ASSERT_TRUE (values.has_value());
    EXPECT_TRUE (std::isfinite (values->group));
    EXPECT_LE (values->group, 9.0f);
    EXPECT_EQ (values->gain, 6.0f);
    EXPECT_EQ (values->pan, 0.0f); // text that is no number reads as 0
    EXPECT_EQ (values->pitch, -12.0f);
}
} // namespace
