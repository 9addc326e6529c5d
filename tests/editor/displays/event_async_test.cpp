#include <gtest/gtest.h>

#include "editor/displays/event_async.h"
#include "tests/editor/support/message_pump.h"
#include "tests/plugin/support/message_loop.h"
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
#include "tests/support/counting_allocator.h"
#endif

namespace {

using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpTimersDueWithin;
using tromvelix::test::TimerWitness;

TEST(EventAsync, ABurstOfPostsGivesOneCall)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });

    for (int i = 0; i < 100; ++i)
        async.post();
    // At the first look at the flag after the burst, which is at most one interval after it.
    const TimerWitness oneInterval(EventAsync::intervalMs);
    ASSERT_TRUE(pumpMessagesUntil([&] { return oneInterval.fired(); }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(pumpTimersDueWithin(3 * EventAsync::intervalMs));
    EXPECT_EQ(calls, 1);

    // A later burst is a new call.
    async.post();
    async.post();
    ASSERT_TRUE(pumpMessagesUntil([&] { return calls > 1; }));
    ASSERT_TRUE(pumpTimersDueWithin(3 * EventAsync::intervalMs));
    EXPECT_EQ(calls, 2);
}

TEST(EventAsync, NoCallWithoutAPost)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });
    ASSERT_TRUE(pumpTimersDueWithin(3 * EventAsync::intervalMs));
    EXPECT_EQ(calls, 0);
}

TEST(EventAsync, AtMostOneCallPerInterval)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });
    // Posting without pause, between any two messages, for several calls. However late the message
    // thread runs, the calls stay an interval apart.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(pumpMessagesUntil([&] {
        async.post();
        return calls >= 6;
    }));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LE(calls, static_cast<int>(elapsed / EventAsync::intervalMs) + 1);
}

TEST(EventAsync, AnEmptyCallableIsHarmless)
{
    EventAsync async(nullptr);
    async.post();
    EXPECT_TRUE(pumpTimersDueWithin(2 * EventAsync::intervalMs));
}

TEST(EventAsync, DestroyedWithAPostPendingNeverCalls)
{
    int calls = 0;
    {
        EventAsync async([&calls] { ++calls; });
        async.post();
    }
    ASSERT_TRUE(pumpTimersDueWithin(2 * EventAsync::intervalMs));
    EXPECT_EQ(calls, 0);
}

#ifndef TROMVELIX_NO_ALLOCATION_COUNT
TEST(EventAsync, PostAllocatesNothing)
{
    EventAsync async([] {});
    std::size_t allocations = 0;
    {
        tromvelix::test::AllocationCounter counter;
        for (int i = 0; i < 1000; ++i)
            async.post();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}
#endif

} // namespace
