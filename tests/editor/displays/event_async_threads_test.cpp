#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/displays/event_async.h"
#include "tests/editor/support/message_pump.h"

namespace {

using tromvelix::test::eventPatienceMs;
using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpTimersDueWithin;

// A parameter callback on the audio thread posts while the message thread is inside the callback:
// the post must go through at once rather than wait for the message thread.
TEST(EventAsyncThreads, PostFromAnotherThreadDoesNotWaitForTheMessageThread)
{
    std::atomic<bool> inCallback{false};
    std::atomic<bool> posterDone{false};
    std::atomic<int> calls{0};
    std::atomic<bool> postedDuringCall{false};
    EventAsync async([&] {
        ++calls;
        inCallback = true;
        // Holds the message thread until the other thread has posted (or gives up).
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (!posterDone && juce::Time::getMillisecondCounterHiRes() - start < eventPatienceMs)
            std::this_thread::yield();
        if (posterDone)
            postedDuringCall = true;
    });

    async.post();
    std::thread poster([&] {
        while (!inCallback)
            std::this_thread::yield();
        for (int i = 0; i < 1000; ++i)
            async.post();
        posterDone = true;
    });
    ASSERT_TRUE(pumpMessagesUntil([&] { return calls.load() > 0; }));
    poster.join();
    EXPECT_TRUE(postedDuringCall.load());

    // The posts made during the call give exactly one more call.
    ASSERT_TRUE(pumpMessagesUntil([&] { return calls.load() > 1; }));
    ASSERT_TRUE(pumpTimersDueWithin(3 * EventAsync::intervalMs));
    EXPECT_EQ(calls.load(), 2);
}

TEST(EventAsyncThreads, ManyPostingThreadsCoalesce)
{
    int calls = 0;
    EventAsync async([&calls] { ++calls; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    // Each poster lets the others run between its posts, so that all of them post on a machine with
    // fewer cores than threads.
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            while (!stop) {
                async.post();
                std::this_thread::yield();
            }
        });

    // Several calls, however late the message thread runs.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const bool called = pumpMessagesUntil([&calls] { return calls >= 6; });
    stop = true;
    for (auto& poster : posters)
        poster.join();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_TRUE(called);
    EXPECT_LE(calls, static_cast<int>(elapsed / EventAsync::intervalMs) + 1);
}

} // namespace
