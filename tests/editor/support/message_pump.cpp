#include "tests/editor/support/message_pump.h"

#include <juce_events/juce_events.h>

namespace juce {
// The framework's own one-message step of its dispatch loop (its modal loops are compiled out of a
// plug-in build, so this is the way to run the loop for a while).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tromvelix::test {

void pumpPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true)) {
    }
}

bool pumpMessagesUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    for (;;) {
        pumpPendingMessages();
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        juce::Thread::sleep(1);
    }
}

void pumpMessagesFor(int milliseconds)
{
    pumpMessagesUntil([] { return false; }, milliseconds);
}

} // namespace tromvelix::test
