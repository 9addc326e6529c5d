#include <gtest/gtest.h>

#include "editor/displays/event_async.h"
#include "editor/displays/led_big_parameter.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpTimersDueWithin;

// Several rounds of the LED's repaint timer, and the window's repaint after them.
constexpr int severalRepaintRoundsMs = 5 * EventAsync::intervalMs;

// An LED that counts how often the window paints it.
class CountingLed : public LedBigParameter {
public:
    using LedBigParameter::LedBigParameter;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        lastPaintLit = isLit();
        LedBigParameter::paint(g);
    }
    int paints = 0;
    bool lastPaintLit = false;
};

// The window's content: records the areas it is asked to paint.
class WatchedHost : public juce::Component {
public:
    void paint(juce::Graphics& g) override { painted.push_back(g.getClipBounds()); }
    std::vector<juce::Rectangle<int>> painted;
};

// In a real window: a switch toggled on and off within 40 ms by automation costs one repaint,
// which shows the final state.
TEST(WindowLedRepaint, ABurstOfChangesCostsOneRepaint)
{
    EditorRig rig;
    rig.setParameter("Trig B Right", 0.0f);
    WatchedHost host;
    host.setSize(40, 40);
    CountingLed led(rig.parameter("Trig B Right"));
    host.addAndMakeVisible(led);
    led.setBounds(10, 10, 10, 10);
    // Repaints that the window system asks for reach both; only the changed LED's own are counted.
    CountingLed control(rig.parameter("Trig C Right"));
    host.addAndMakeVisible(control);
    control.setBounds(25, 25, 10, 10);
    const auto ownPaints = [&led, &control] { return led.paints - control.paints; };
    tromvelix::test::MouseDriver window(host);
    ASSERT_TRUE(window.waitUntilSettled(host.painted));
    const int before = ownPaints();

    auto& parameter = rig.parameter("Trig B Right");
    for (int i = 0; i < 10; ++i)
        parameter.setValueNotifyingHost(i % 2 == 0 ? 1.0f : 0.0f);
    parameter.setValueNotifyingHost(1.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return ownPaints() > before; }));
    ASSERT_TRUE(pumpTimersDueWithin(severalRepaintRoundsMs));
    EXPECT_EQ(ownPaints() - before, 1);
    EXPECT_TRUE(led.lastPaintLit);

    // Nothing changes, nothing is painted.
    ASSERT_TRUE(pumpTimersDueWithin(severalRepaintRoundsMs));
    EXPECT_EQ(ownPaints() - before, 1);
}

} // namespace
