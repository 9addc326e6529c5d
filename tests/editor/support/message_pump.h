#pragma once

#include <functional>

#include "tests/support/event_patience.h"

namespace tromvelix::test {

// Runs the framework's message loop on the calling (message) thread, so timers and async calls
// fire inside a test: for a fixed time, or until a condition holds (false when it timed out).
void pumpMessagesFor(int milliseconds);
bool pumpMessagesUntil(const std::function<bool()>& condition, int timeoutMilliseconds = eventPatienceMs);
// Until every framework timer due within this time from now has fired, however late the message
// thread runs (TimerWitness in tests/plugin/support/message_loop.h); false when that did not happen
// within the patience.
[[nodiscard]] bool pumpTimersDueWithin(int milliseconds);
// Delivers every message already queued, then returns.
void pumpPendingMessages();

} // namespace tromvelix::test
