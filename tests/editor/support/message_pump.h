#pragma once

#include <functional>

namespace tromvelix::test {

// Runs the framework's message loop on the calling (message) thread, so timers and async calls
// fire inside a test: for a fixed time, or until a condition holds (false when it timed out).
void pumpMessagesFor(int milliseconds);
bool pumpMessagesUntil(const std::function<bool()>& condition, int timeoutMilliseconds);
// Delivers every message already queued, then returns.
void pumpPendingMessages();

} // namespace tromvelix::test
