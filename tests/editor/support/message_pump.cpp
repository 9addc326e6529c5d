/*
 * Forwards editor-suite pumping to the plug-in suite's message-loop helpers; a fixed-time pump
 * waits on a condition that never holds, so it always runs out its time.
 */
#include "tests/editor/support/message_pump.h"

#include "tests/plugin/support/message_loop.h"

namespace tromvelix::test {

void pumpPendingMessages()
{
    dispatchPendingMessages();
}

bool pumpMessagesUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return dispatchMessagesUntil(condition, timeoutMilliseconds);
}

void pumpMessagesFor(int milliseconds)
{
    dispatchMessagesUntil([] { return false; }, milliseconds);
}

bool pumpTimersDueWithin(int milliseconds)
{
    return dispatchTimersDueWithin(milliseconds);
}

} // namespace tromvelix::test
