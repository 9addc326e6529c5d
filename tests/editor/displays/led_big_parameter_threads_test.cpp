#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/displays/led_big_parameter.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
#include "tests/support/counting_allocator.h"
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
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
    tromvelix::test::AllocationCounter::Counts counts;
#endif
    std::thread audio([&] {
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
        tromvelix::test::AllocationCounter counter;
#endif
        for (int i = 0; i < 20000; ++i)
            listener.parameterValueChanged(parameter.getParameterIndex(), (i % 2 == 0) ? 1.0f : 0.0f);
        listener.parameterValueChanged(parameter.getParameterIndex(), 1.0f);
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
        counts = counter.counts();
#endif
        done = true;
    });
    // The message thread keeps running the LED's repaint timer meanwhile.
    EXPECT_TRUE(tromvelix::test::pumpMessagesUntil([&done] { return done.load(); }));
    audio.join();

#ifndef TROMVELIX_NO_ALLOCATION_COUNT
    EXPECT_EQ(counts.allocations, 0u);
    // A callback that waits for the message thread takes a lock to do so, and one that posts to it
    // writes to the message loop's pipe.
    if (tromvelix::test::AllocationCounter::countsLocks())
        EXPECT_EQ(counts.locks, 0u);
    if (tromvelix::test::AllocationCounter::countsWrites())
        EXPECT_EQ(counts.writes, 0u);
#endif
    EXPECT_TRUE(led.isLit());
}

} // namespace
