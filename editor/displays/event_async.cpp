/*
 * Timer-based coalescing: post only sets a flag, and each tick that finds the flag clears it and
 * runs the callback.
 */
#include "editor/displays/event_async.h"

#include <utility>

EventAsync::EventAsync(std::function<void()> callbackToRun) : callback(std::move(callbackToRun))
{
    if (callback)
        startTimer(intervalMs);
}

EventAsync::~EventAsync()
{
    stopTimer();
}

void EventAsync::post() noexcept
{
    pending.store(true, std::memory_order_release);
}

void EventAsync::timerCallback()
{
    // Reading and clearing in one step keeps a post made during the callback for the next tick.
    if (pending.exchange(false, std::memory_order_acq_rel))
        callback();
}
