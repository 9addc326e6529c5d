#pragma once

#include <atomic>
#include <functional>

#include <juce_events/juce_events.h>

// Coalesces requests from any thread into at most one call every 40 ms on the message thread.
// post() only raises an atomic flag: it takes no lock and allocates nothing, so a parameter listener
// may call it on the host's audio thread. The callable is fixed at construction, and the timer that
// looks at the flag is started, run and stopped on the message thread alone (starting a framework
// timer takes the timer thread's lock, which is why post() never does). A burst of posts gives one
// call, at most 40 ms after the first post of the burst.
// Construction and destruction: message thread. post(): any thread.
class EventAsync : private juce::Timer {
public:
    // Time between two looks at the flag, and so the longest delay of a call.
    static constexpr int intervalMs = 40;

    // An empty callable never starts the timer.
    explicit EventAsync(std::function<void()> callback);
    ~EventAsync() override;

    void post() noexcept;

private:
    void timerCallback() override;

    const std::function<void()> callback;
    std::atomic<bool> pending{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EventAsync)
};
