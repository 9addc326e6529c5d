#pragma once

#include <juce_events/juce_events.h>

#include <functional>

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
inline bool dispatchMessagesUntil(const std::function<bool()>& done, int timeoutMs = 2000)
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
} // namespace tromvelix::test
