#include <gtest/gtest.h>

#include "editor/displays/trig_points_controls.h"
#include "editor/patch_message_tags.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::listMessage;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The columns of the upper (right row) or lower (left row) half where a mark is drawn.
std::vector<int> markColumns(TrigPointsControls& display, bool upper)
{
    const auto image = tromvelix::test::renderComponent(display);
    // Just beside the middle gap every mark is drawn and no tick is.
    const int y = upper ? image.getHeight() / 2 - 14 : image.getHeight() / 2 + 14;
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y).getAlpha() > 0x10 &&
            (columns.empty() || !(image.getPixelAt(x - 1, y).getAlpha() > 0x10)))
            columns.push_back(x);
    return columns;
}

TEST(TrigPointsControls, StartsEvenlySpacedAndFollowsTheRows)
{
    EditorRig rig;
    TrigPointsControls display(*rig.processor);
    display.setBounds(0, 0, 144, 64);
    display.setColour(0xffffffffu);
    // 1/16, 3/16 ... 15/16 of 144 pixels: lines centred on x = 9, 27 ... 135 cover from x - 1.
    const std::vector<int> even = {8, 26, 44, 62, 80, 98, 116, 134};
    EXPECT_EQ(markColumns(display, true), even);
    EXPECT_EQ(markColumns(display, false), even);

    // A short list moves only its first marks; a long one is cut to eight; NaN keeps the place.
    display.handlePatchMessage(listMessage(PatchMessageTags::rightTrigPoints, {0.5, 0.55, nan}));
    auto right = display.getRightPoints();
    EXPECT_EQ(right[0], 0.5);
    EXPECT_EQ(right[1], 0.55);
    EXPECT_EQ(right[2], 0.3125);
    EXPECT_EQ(right[7], 0.9375);
    EXPECT_EQ(display.getLeftPoints()[0], 0.0625);

    display.handlePatchMessage(
        listMessage(PatchMessageTags::leftTrigPoints, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}));
    EXPECT_EQ(display.getLeftPoints(), (TrigPointsControls::Row{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}));

    // Other tags and far-away points change nothing drawable and break nothing.
    display.handlePatchMessage(listMessage(PatchMessageTags::groupRms, {0.3}));
    display.handlePatchMessage(listMessage(PatchMessageTags::rightTrigPoints, {1e300, -1e300}));
    EXPECT_FALSE(markColumns(display, true).empty());
}

TEST(TrigPointsControls, MarksAreLongestAtTheOutsideAndTicksLieBetween)
{
    EditorRig rig;
    TrigPointsControls display(*rig.processor);
    display.setBounds(0, 0, 144, 64);
    display.setColour(0xffffffffu);
    const auto image = tromvelix::test::renderComponent(display);
    // Right row: mark k runs from y 24 up to 4k (k < 4) or 28 - 4k.
    const auto alphaAt = [&image](int x, int y) { return image.getPixelAt(x, y).getAlpha(); };
    EXPECT_GT(alphaAt(9, 1), 0);   // mark 0 reaches the top
    EXPECT_EQ(alphaAt(63, 10), 0); // mark 3 stops at y 12
    EXPECT_GT(alphaAt(63, 13), 0);
    // Ticks midway between marks 0 and 1 (x 18), from y 20 to 24, fainter than the marks.
    EXPECT_GT(alphaAt(18, 22), 0);
    EXPECT_LT(alphaAt(18, 22), alphaAt(27, 22));
    EXPECT_EQ(alphaAt(18, 16), 0);
    // Nothing in the middle gap.
    for (int x = 0; x < 144; ++x)
        EXPECT_EQ(alphaAt(x, 32), 0) << x;
}

} // namespace
