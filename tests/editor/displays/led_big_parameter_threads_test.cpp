#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/displays/led_big_parameter.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
#include "tests/support/counting_allocator.h"
#include "tests/support/sanitizer_build.h"
#endif

namespace {

using tromvelix::test::EditorRig;

// Host automation reaches the LED on the audio thread: the callback neither waits for the message
// thread nor allocates, and the LED ends up showing the last value.
TEST(LedBigParameterThreads, AutomationOnTheAudioThreadNeitherWaitsNorAllocates)
{
    EditorRig rig;
    auto& parameter = rig.parameter("Trig D Left");
    LedBigParameter led(parameter);
    juce::AudioProcessorParameter::Listener& listener = led;

    std::atomic<bool> done{false};
    std::size_t allocations = 0;
    double slowestCallMs = 0.0;
    std::thread audio([&] {
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
        tromvelix::test::AllocationCounter counter;
#endif
        for (int i = 0; i < 20000; ++i) {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            listener.parameterValueChanged(parameter.getParameterIndex(), (i % 2 == 0) ? 1.0f : 0.0f);
            slowestCallMs = std::max(slowestCallMs, juce::Time::getMillisecondCounterHiRes() - start);
        }
        listener.parameterValueChanged(parameter.getParameterIndex(), 1.0f);
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
        allocations = counter.count();
#endif
        done = true;
    });
    // The message thread keeps running the LED's repaint timer meanwhile.
    tromvelix::test::pumpMessagesUntil([&done] { return done.load(); }, 10000);
    audio.join();

    EXPECT_EQ(allocations, 0u);
    EXPECT_LT(slowestCallMs, 5.0 * tromvelix::test::slowBuildTimeScale);
    EXPECT_TRUE(led.isLit());
}

} // namespace
