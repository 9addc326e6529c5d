/*
 * Tests a text button and its transparent variant in two ways. In the first, a test calls the
 * mouse handlers directly and reads pixels from renderComponent. In the second, the button sits in
 * a host component and MouseDriver moves, presses and releases over it. The pixel tests tie the
 * hover and pressed states to hoverFill and pressedFill and require all ink to stay within
 * getTextArea. The window tests count onClick calls and stateChanged calls, and one checks that
 * onClick may destroy the button that called it.
 */
#include <gtest/gtest.h>

#include "editor/controls/common_button.h"
#include "editor/controls/common_button_transparent.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::MouseDriver;
using tromvelix::test::mouseEventOn;
using tromvelix::test::renderComponent;

// Fails on the first pixel with nonzero alpha; an image with zero width or height passes, since
// the loops never run.
bool isFullyTransparent(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST(CommonButtonTextArea, IsInsetByEightPixelsAndNeverNegative)
{
    struct Case {
        int width, height;
        juce::Rectangle<int> area;
    };
    // Each case expects an 8-pixel inset on every side, with width and height floored at zero. 24
    // x 24 leaves 24 - 16 = 8 each way. 15 x 15 would leave -1, so it gives 0. 96 x 12 keeps 80
    // wide but 0 high.
    const Case cases[] = {
        {24, 24, {8, 8, 8, 8}},
        {15, 15, {8, 8, 0, 0}},
        {16, 40, {8, 8, 0, 24}},
        {96, 12, {8, 8, 80, 0}},
    };
    for (const auto& c : cases) {
        CommonButton button("OK");
        button.setSize(c.width, c.height);
        EXPECT_EQ(button.getTextArea(), c.area) << c.width << " x " << c.height;
    }
}

TEST(CommonButtonPaint, FillsByStateAndDrawsTheTextInsideItsArea)
{
    CommonButton button("Save");
    button.setBounds(0, 0, 80, 32);
    // One event at (4, 4) drives every state change below; pixel (1, 1) lies in the 8-pixel margin
    // outside the text area, so it shows only the fill.
    const auto origin = mouseEventOn(button, {4.0f, 4.0f});

    const auto idle = renderComponent(button);
    // With no hover or press the margin is left unpainted.
    EXPECT_EQ(idle.getPixelAt(1, 1).getAlpha(), 0);

    button.mouseEnter(origin);
    EXPECT_EQ(renderComponent(button).getPixelAt(1, 1), juce::Colour(CommonButton::hoverFill));

    button.mouseDown(origin);
    const auto pressed = renderComponent(button);
    EXPECT_EQ(pressed.getPixelAt(1, 1), juce::Colour(CommonButton::pressedFill));

    // Ink only inside the text area; outside it the pressed fill is untouched.
    bool inkInside = false;
    for (int y = 0; y < pressed.getHeight(); ++y) {
        for (int x = 0; x < pressed.getWidth(); ++x) {
            const bool differs = pressed.getPixelAt(x, y) != juce::Colour(CommonButton::pressedFill);
            if (button.getTextArea().contains(x, y))
                inkInside = inkInside || differs;
            else
                EXPECT_FALSE(differs) << x << ", " << y;
        }
    }
    // Without this check, a button that drew its text nowhere would pass the outside test
    // trivially.
    EXPECT_TRUE(inkInside);

    // Releasing while still hovered returns to the hover fill; only the exit then clears the
    // margin, checked over the top-left 8 x 8 corner.
    button.mouseUp(origin);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(renderComponent(button).getPixelAt(1, 1), juce::Colour(CommonButton::hoverFill));
    button.mouseExit(origin);
    EXPECT_TRUE(isFullyTransparent(renderComponent(button).getClippedImage({0, 0, 8, 8})));
}

TEST(CommonButtonPaint, TooSmallAButtonDrawsNoText)
{
    CommonButton button("Text");
    // At 15 x 15 the text area is empty (the 15 x 15 case above), so after the press every pixel
    // must equal the pressed fill.
    button.setBounds(0, 0, 15, 15);
    button.mouseDown(mouseEventOn(button, {2.0f, 2.0f}));
    const auto image = renderComponent(button);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_EQ(image.getPixelAt(x, y), juce::Colour(CommonButton::pressedFill));
}

TEST(CommonButtonTransparentPaint, DrawsNothingInAnyState)
{
    CommonButtonTransparent button;
    button.setBounds(0, 0, 24, 24);
    // The button is built with no text argument, and its text is checked as it reports it;
    // rendering is then checked idle, hovered and pressed.
    EXPECT_EQ(button.getText(), "null");
    const auto at = mouseEventOn(button, {3.0f, 3.0f});
    EXPECT_TRUE(isFullyTransparent(renderComponent(button)));
    button.mouseEnter(at);
    EXPECT_TRUE(isFullyTransparent(renderComponent(button)));
    button.mouseDown(at);
    EXPECT_TRUE(isFullyTransparent(renderComponent(button)));
}

// A button that records its state changes, as a subclass would use them.
class StateRecordingButton : public CommonButton {
public:
    StateRecordingButton() : CommonButton("Go") {}
    int changes = 0;

protected:
    // Counting each call lets a test check how many state transitions a mouse sequence causes.
    void stateChanged() override { ++changes; }
};

// Driven through the framework's main mouse in a real window.
class WindowCommonButton : public testing::Test {
protected:
    void SetUp() override
    {
        // Inside the host, the button spans (20, 20) to (80, 50), so the points (30, 30) used
        // below fall inside it and (150, 80) falls outside.
        host.setBounds(100, 100, 200, 100);
        host.addAndMakeVisible(button);
        button.setBounds(20, 20, 60, 30);
    }

    juce::Component host;
    StateRecordingButton button;
};

TEST_F(WindowCommonButton, HoverPressAndClick)
{
    MouseDriver mouse(host);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    mouse.moveTo({30.0f, 30.0f});
    EXPECT_TRUE(button.isHovered());
    mouse.press({30.0f, 30.0f});
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    mouse.release({30.0f, 30.0f});
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);
    mouse.moveTo({150.0f, 80.0f});
    EXPECT_FALSE(button.isHovered());
    // Four changes: hover on, press, release, hover off.
    EXPECT_EQ(button.changes, 4);
}

TEST_F(WindowCommonButton, ReleaseAfterDraggingOffStillClicks)
{
    MouseDriver mouse(host);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // The press starts inside, then the drag leaves the button before release; a click is still
    // expected and the pressed state must clear.
    mouse.press({30.0f, 30.0f});
    mouse.dragTo({180.0f, 90.0f});
    mouse.release({180.0f, 90.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
}

TEST_F(WindowCommonButton, AClickOutsideDoesNothing)
{
    MouseDriver mouse(host);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    // A full press and release outside the button's bounds must not reach onClick.
    mouse.click({150.0f, 80.0f});
    EXPECT_EQ(clicks, 0);
}

TEST(WindowCommonButtonTransparent, StillClicks)
{
    juce::Component host;
    host.setBounds(100, 100, 80, 80);
    CommonButtonTransparent button;
    host.addAndMakeVisible(button);
    // Placed at 28..52 in the 80 x 80 host so that (40, 40) lands inside; drawing nothing must not
    // stop it taking clicks.
    button.setBounds(28, 28, 24, 24);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    MouseDriver mouse(host);
    mouse.click({40.0f, 40.0f});
    EXPECT_EQ(clicks, 1);
}

TEST(WindowCommonButtonLifetime, AClickMayDeleteTheButton)
{
    juce::Component host;
    host.setBounds(100, 100, 80, 80);
    auto button = std::make_unique<CommonButton>("Close");
    host.addAndMakeVisible(*button);
    button->setBounds(10, 10, 40, 40);
    int clicks = 0;
    // Resetting the only owner destroys the button while its own mouse handling is still running;
    // the test needs the click path to survive that, counting one click and leaving the pointer
    // null.
    button->onClick = [&] {
        ++clicks;
        button.reset();
    };

    MouseDriver mouse(host);
    mouse.click({20.0f, 20.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button, nullptr);
}

} // namespace
