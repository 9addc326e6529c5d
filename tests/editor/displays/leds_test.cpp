#include <gtest/gtest.h>

#include "editor/displays/led_big_parameter.h"
#include "editor/displays/led_small.h"
#include "editor/displays/led_small_parameter.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesFor;
using tromvelix::test::pumpMessagesUntil;

TEST(LedSmall, BrightnessGivesTheDrawnAlpha)
{
    const std::pair<double, int> cases[] = {
        {1.7, 255}, {1.0, 255}, {0.5, 128}, {0.25, 64}, {0.011, 3}, {0.01, 0}, {0.005, 0}, {0.0, 0}, {-3.0, 0},
    };
    LedSmall led;
    led.setSize(10, 10);
    led.setColour(0xff1cffcdu);
    for (const auto& [level, alpha] : cases) {
        led.setBrightness(level);
        EXPECT_EQ(led.drawnAlpha(), alpha) << level;
        const auto image = tromvelix::test::renderComponent(led);
        // Nothing at all is drawn for a dark LED; a full one is opaque in the middle.
        if (alpha == 0)
            EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0) << level;
        else if (alpha == 255)
            EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 255) << level;
        else
            EXPECT_GT(image.getPixelAt(5, 5).getAlpha(), 0) << level;
    }
}

TEST(LedSmall, AFlashLasts300MillisecondsAfterTheLastFlash)
{
    LedSmall led;
    led.flash();
    EXPECT_EQ(led.getBrightness(), 1.0f);
    const auto first = juce::Time::getMillisecondCounterHiRes();
    pumpMessagesFor(200);
    ASSERT_EQ(led.getBrightness(), 1.0f);
    led.flash();
    const auto second = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(pumpMessagesUntil([&led] { return led.getBrightness() == 0.0f; }, 2000));
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Still lit 300 ms after the first flash, dark about 300 ms after the second.
    EXPECT_GE(now - first, 480.0);
    EXPECT_GE(now - second, 290.0);
    EXPECT_LT(now - second, 300.0 + 200.0);
}

TEST(LedSmallParameter, LitExactlyAtItsIndex)
{
    EditorRig rig;
    auto& quantize = rig.parameter("Quantize");
    auto& bars = rig.parameter("Looper Bars");
    std::vector<std::unique_ptr<LedSmallParameter>> quantizeLeds;
    for (int index = 0; index < 8; ++index)
        quantizeLeds.push_back(std::make_unique<LedSmallParameter>(quantize, index));
    LedSmallParameter barsZero(bars, 0);

    for (const float value : {3.0f, 0.0f, 7.0f}) {
        rig.setParameter("Quantize", value);
        pumpMessagesFor(60);
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(quantizeLeds[static_cast<size_t>(index)]->isLit(), index == static_cast<int>(value)) << value;
    }
    rig.setParameter("Looper Bars", 0.0f);
    pumpMessagesFor(60);
    EXPECT_TRUE(barsZero.isLit());
    rig.setParameter("Looper Bars", 2.0f);
    pumpMessagesFor(60);
    EXPECT_FALSE(barsZero.isLit());

    // Built while the parameter stands on its index: lit from the start.
    rig.setParameter("Quantize", 5.0f);
    LedSmallParameter late(quantize, 5);
    EXPECT_TRUE(late.isLit());
}

TEST(LedBigParameter, FollowsItsSwitch)
{
    EditorRig rig;
    rig.setParameter("Shake Left", 0.0f);
    LedBigParameter led(rig.parameter("Shake Left"));
    EXPECT_FALSE(led.isLit());
    rig.setParameter("Shake Left", 1.0f);
    EXPECT_TRUE(led.isLit());
    led.setSize(10, 10);
    EXPECT_EQ(tromvelix::test::renderComponent(led).getPixelAt(5, 5).getAlpha(), 255);
    rig.setParameter("Shake Left", 0.0f);
    EXPECT_EQ(tromvelix::test::renderComponent(led).getPixelAt(5, 5).getAlpha(), 0);
}

} // namespace
