#include <gtest/gtest.h>

#include <set>

#include "editor/displays/slider_markings.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::matchesReference;
using tromvelix::test::renderComponent;

// Rows in one column whose alpha is exactly the given one.
std::set<int> rowsWithAlpha(const juce::Image& image, int x, int alpha)
{
    std::set<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(x, y).getAlpha() == alpha)
            rows.insert(y);
    return rows;
}

class SliderMarkingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A gain scale of the editor: 24 x 96 beside a gain slider, the range -72 to 6 dB.
        markings.setBounds(0, 0, 24, 96);
        markings.setRange(juce::NormalisableRange<float>(-72.0f, 6.0f));
        markings.setColour(0xFFFFFFFFu);
    }

    SliderMarkings markings;
};

TEST_F(SliderMarkingsTest, TicksEverySixDecibelsWithTheBottomOnesLeftOut)
{
    const auto image = renderComponent(markings);
    // Majors at -60 ... 6 (-72 lands on y = 96, -66 on 89: both in the bottom 8 pixels).
    const std::set<int> majors{82, 74, 67, 60, 52, 45, 37, 30, 23, 15, 8, 0};
    // Minors at -63 ... 3 (-69 lands on 93).
    const std::set<int> minors{85, 78, 71, 63, 56, 48, 41, 34, 26, 19, 12, 4};

    // Minors run from x 0 to w / 2 - 4, majors from x 4 to w / 2 - 4.
    EXPECT_EQ(rowsWithAlpha(image, 1, 0x80), minors);
    EXPECT_EQ(rowsWithAlpha(image, 5, 0x40), majors);
    EXPECT_EQ(rowsWithAlpha(image, 5, 0x80), minors);
    EXPECT_TRUE(rowsWithAlpha(image, 8, 0x40).empty());
    EXPECT_TRUE(rowsWithAlpha(image, 8, 0x80).empty());
    EXPECT_EQ(image.getPixelAt(7, 82), juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x40)));
}

TEST_F(SliderMarkingsTest, SkewedScaleMatchesItsReference)
{
    markings.setRange(juce::NormalisableRange<float>(-72.0f, 6.0f, 0.0f, 3.0f));
    EXPECT_TRUE(matchesReference(renderComponent(markings), "slider_markings_skew_3"));
}

TEST(SliderMarkingsRange, AnEmptyOrReversedRangeDrawsNothing)
{
    // Built field by field: the framework refuses to construct such ranges.
    const std::pair<float, float> ranges[] = {{3.0f, 3.0f}, {6.0f, -72.0f}};
    for (const auto& [start, end] : ranges) {
        juce::NormalisableRange<float> range;
        range.start = start;
        range.end = end;
        SliderMarkings scale;
        scale.setBounds(0, 0, 24, 96);
        scale.setColour(0xFFFFFFFFu);
        scale.setRange(range);
        const auto image = renderComponent(scale);
        EXPECT_EQ(rowsWithAlpha(image, 1, 0).size(), 96u) << start << " to " << end;
        EXPECT_EQ(rowsWithAlpha(image, 5, 0).size(), 96u) << start << " to " << end;
    }
}

} // namespace
