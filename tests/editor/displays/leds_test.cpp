#include <gtest/gtest.h>

#include "editor/displays/event_async.h"
#include "editor/displays/led_big_parameter.h"
#include "editor/displays/led_small.h"
#include "editor/displays/led_small_parameter.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/snapshot.h"
#include "tests/plugin/support/message_loop.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpTimersDueWithin;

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
    constexpr double flashMs = LedSmall::flashMs;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    LedSmall led;
    // A second flash 200 ms into the first, while the first still lights the LED. A busy machine may
    // come back to the message thread after the first flash has ended: the pair then starts again.
    double second = 0.0;
    for (int attempt = 0; attempt < 20 && second == 0.0; ++attempt) {
        led.flash();
        EXPECT_EQ(led.getBrightness(), 1.0f);
        const auto first = now();
        ASSERT_TRUE(pumpMessagesUntil([&] { return now() - first >= 200.0 || led.getBrightness() == 0.0f; }));
        if (led.getBrightness() == 0.0f) {
            EXPECT_GE(now() - first, flashMs - 1.0) << "dark before the flash was over";
            continue;
        }
        led.flash();
        second = now();
    }
    ASSERT_NE(second, 0.0) << "never came back to the message thread within a flash";

    // Lit until 300 ms after the second flash, and dark once the timers due by then have fired.
    bool darkEarly = false;
    const tromvelix::test::TimerWitness witness(LedSmall::flashMs);
    ASSERT_TRUE(pumpMessagesUntil([&] {
        darkEarly = darkEarly || (led.getBrightness() == 0.0f && now() - second < flashMs - 1.0);
        return witness.fired();
    }));
    EXPECT_FALSE(darkEarly);
    EXPECT_EQ(led.getBrightness(), 0.0f);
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
        ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(quantizeLeds[static_cast<size_t>(index)]->isLit(), index == static_cast<int>(value)) << value;
    }
    rig.setParameter("Looper Bars", 0.0f);
    ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
    EXPECT_TRUE(barsZero.isLit());
    rig.setParameter("Looper Bars", 2.0f);
    ASSERT_TRUE(pumpTimersDueWithin(EventAsync::intervalMs));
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
