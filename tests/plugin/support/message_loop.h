#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#include "tests/support/event_patience.h"

namespace juce {
// The framework's own step of its dispatch loop (juce_events, not in a public header).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tromvelix::test {
// Delivers every message already posted to the message thread (the calling thread), and those
// that their delivery posts in turn.
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true)) {
    }
}

// Delivers messages until `done` holds or `timeoutMs` passed (for timers); true when it held.
inline bool dispatchMessagesUntil(const std::function<bool()>& done, int timeoutMs = eventPatienceMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

// Marks the point at which every framework timer due within a given time from its start has
// fired, however late a busy machine runs the message thread: the framework fires its timers in the
// order they fall due, and this one falls due after them. It falls due roundSlackMs later than
// asked, because a timer started between two rounds of the framework's timer thread counts the time
// since the last round as already passed (the thread sleeps up to 100 ms between rounds, and a busy
// machine wakes it later still).
class TimerWitness : private juce::Timer {
public:
    static constexpr int roundSlackMs = 200;

    explicit TimerWitness(int milliseconds) { startTimer(milliseconds + roundSlackMs); }
    ~TimerWitness() override { stopTimer(); }
    bool fired() const { return hasFired; }

private:
    void timerCallback() override
    {
        stopTimer();
        hasFired = true;
    }

    bool hasFired = false;
};

// Delivers messages until every framework timer due within this time from now has fired (see
// TimerWitness); false when that did not happen within the patience.
[[nodiscard]] inline bool dispatchTimersDueWithin(int milliseconds)
{
    const TimerWitness witness(milliseconds);
    return dispatchMessagesUntil([&witness] { return witness.fired(); });
}
} // namespace tromvelix::test
