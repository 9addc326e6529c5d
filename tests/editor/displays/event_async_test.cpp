#include <gtest/gtest.h>

#include "editor/displays/event_async.h"
#include "tests/editor/support/message_pump.h"
#ifndef TROMVELIX_NO_ALLOCATION_COUNT
#include "tests/support/counting_allocator.h"
#endif

namespace {

using tromvelix::test::pumpMessagesFor;
using tromvelix::test::pumpMessagesUntil;

// Generous against a loaded machine; the interval itself is 40 ms.
constexpr int patienceMs = 1000;

TEST(EventAsync, ABurstOfPostsGivesOneCall)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });

    for (int i = 0; i < 100; ++i)
        async.post();
    const auto posted = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(pumpMessagesUntil([&] { return calls > 0; }, patienceMs));
    const auto waited = juce::Time::getMillisecondCounterHiRes() - posted;
    pumpMessagesFor(3 * EventAsync::intervalMs);
    EXPECT_EQ(calls, 1);
    // At most one interval after the burst, plus the slack of a shared machine.
    EXPECT_LT(waited, EventAsync::intervalMs + 200.0);

    // A later burst is a new call.
    async.post();
    async.post();
    ASSERT_TRUE(pumpMessagesUntil([&] { return calls > 1; }, patienceMs));
    pumpMessagesFor(3 * EventAsync::intervalMs);
    EXPECT_EQ(calls, 2);
}

TEST(EventAsync, NoCallWithoutAPost)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });
    pumpMessagesFor(3 * EventAsync::intervalMs);
    EXPECT_EQ(calls, 0);
}

TEST(EventAsync, AtMostOneCallPerInterval)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });
    // Posting without pause for ten intervals.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (juce::Time::getMillisecondCounterHiRes() - start < 10 * EventAsync::intervalMs) {
        async.post();
        pumpMessagesFor(1);
    }
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, static_cast<int>(elapsed / EventAsync::intervalMs) + 1);
}

TEST(EventAsync, AnEmptyCallableIsHarmless)
{
    EventAsync async(nullptr);
    async.post();
    pumpMessagesFor(2 * EventAsync::intervalMs);
    SUCCEED();
}

TEST(EventAsync, DestroyedWithAPostPendingNeverCalls)
{
    int calls = 0;
    {
        EventAsync async([&calls] { ++calls; });
        async.post();
    }
    pumpMessagesFor(2 * EventAsync::intervalMs);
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
