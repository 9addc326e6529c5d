/*
 * Checks the popup frame's text controls through rendered images and a simulated mouse. The
 * multi-line layout is measured from runs of inked rows in its render. Drawing in capitals is
 * checked by comparing lower-case and upper-case renders pixel by pixel. The button's highlight is
 * followed while the mouse moves over it, leaves it and presses on it.
 */
#include <gtest/gtest.h>

#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_label.h"
#include "editor/popups/frame/window_multi_line.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/reference_image.h"
#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {
namespace {

// Rows of the image holding any ink, grouped into runs of consecutive rows.
std::vector<juce::Range<int>> inkedBands(const juce::Image& image)
{
    // Each band is a half-open range [start, end) of rows; a row that holds no ink ends the
    // current band.
    std::vector<juce::Range<int>> bands;
    for (int y = 0; y < image.getHeight(); ++y) {
        bool inked = false;
        // The scan of a row stops at its first pixel with alpha above 0x20.
        for (int x = 0; x < image.getWidth() && !inked; ++x)
            inked = image.getPixelAt(x, y).getAlpha() > 0x20;
        if (!inked)
            continue;
        // A row extends the last band only when that band ends exactly at this row. For example,
        // inked rows 3, 4 and 7 give the bands [3,5) and [7,8).
        if (!bands.empty() && bands.back().getEnd() == y)
            bands.back().setEnd(y + 1);
        else
            bands.push_back({y, y + 1});
    }
    // An image without any ink gives an empty vector.
    return bands;
}

TEST(PopupMultiLineLayout, KeepsParagraphsAndCentresTheBlockByItsHeight)
{
    WindowMultiLine text(false);
    text.setBounds(0, 0, 320, 176);

    text.setText("one");
    const int oneLine = text.firstBaseline();
    const auto single = inkedBands(renderComponent(text));
    ASSERT_EQ(single.size(), 1u);
    // The component is 176 px high, so the centre is at 88, and the single band's midpoint may lie
    // up to 6 px from it.
    EXPECT_NEAR((single[0].getStart() + single[0].getEnd()) / 2.0, 88.0, 6.0) << "centred vertically";

    text.setText("one\n\nthree");
    const auto paragraphs = inkedBands(renderComponent(text));
    ASSERT_EQ(paragraphs.size(), 2u) << "the empty line stays";
    // The gap between the two bands must be at least one 18 px line, which is the height of the
    // empty line.
    EXPECT_GE(paragraphs[1].getStart() - paragraphs[0].getEnd(), 18);
    // Three lines instead of one add 36 px to the block, and centring moves its top up by half of
    // that, 18 px, so the first baseline rises by 18.
    EXPECT_EQ(text.firstBaseline(), oneLine - 18) << "two more lines of 18 px move the block up by one";

    text.setText(juce::String::repeatedString("word ", 40)); // wraps inside 288 px
    // More than two bands means the forty repeated words wrapped onto at least three drawn lines.
    EXPECT_GT(inkedBands(renderComponent(text)).size(), 2u);
}

// Buttons, labels and multi-line texts draw their text in capitals: lower-case text looks exactly
// like the same text typed in capitals, and unlike other text.
TEST(PopupControlText, IsDrawnInCapitals)
{
    // Kind 0 builds a button, kind 1 builds a centred label and kind 2 builds a multi-line text.
    const auto render = [](const juce::String& text, int kind) {
        std::unique_ptr<juce::Component> control;
        if (kind == 0)
            control = std::make_unique<WindowButton>(text);
        else if (kind == 1)
            control = std::make_unique<WindowLabel>(text, juce::Justification::centred);
        else {
            auto multi = std::make_unique<WindowMultiLine>(false);
            multi->setText(text);
            control = std::move(multi);
        }
        // The multi-line text gets the 176 px height used in the layout test; the other controls
        // get 32 px.
        control->setSize(320, kind == 2 ? 176 : 32);
        return renderComponent(*control);
    };
    for (int kind = 0; kind < 3; ++kind) {
        const auto lower = render("a preset named \"kick room\"", kind);
        // A largest channel difference of 0 means the two renders are identical pixel for pixel.
        EXPECT_EQ(largestChannelDifference(lower, render("A PRESET NAMED \"KICK ROOM\"", kind)), 0) << kind;
        // A different text must render differently, so the zero above cannot come from two empty
        // renders.
        EXPECT_GT(largestChannelDifference(lower, render("A PRESET NAMED \"SNARE\"", kind)), 0) << kind;
    }
}

TEST(WindowButtonInAWindow, HighlightsWhileHoveredAndPressed)
{
    WindowButton button("cancel");
    button.setSize(96, 32);
    MouseDriver mouse(button);
    EXPECT_FALSE(button.isHighlighted());
    mouse.moveTo({10.0f, 10.0f});
    EXPECT_TRUE(button.isHighlighted());
    // The point (200, 200) lies outside the 96x32 button, so the highlight clears.
    mouse.moveTo({200.0f, 200.0f});
    EXPECT_FALSE(button.isHighlighted());
    mouse.press({10.0f, 10.0f});
    // A press inside the button sets the highlight again.
    EXPECT_TRUE(button.isHighlighted());
    mouse.release({10.0f, 10.0f});
}

} // namespace
} // namespace tromvelix::test
