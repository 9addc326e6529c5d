#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// Answers whether the calling thread is the message thread without taking a lock, which the
// framework's own check does: code that the audio thread also runs may ask it. The message thread
// is known from construction on when it constructs, and from the first `noteCurrentThread` (a
// timer callback, for instance) otherwise; until then no thread counts as the message thread.
class KnownMessageThread {
public:
    KnownMessageThread()
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            noteCurrentThread();
    }

    // Message thread only.
    void noteCurrentThread() { id.store(juce::Thread::getCurrentThreadId()); }

    // Any thread; neither locks nor allocates.
    bool isCurrentThread() const
    {
        const auto current = juce::Thread::getCurrentThreadId();
        return current != nullptr && current == id.load();
    }

private:
    std::atomic<juce::Thread::ThreadID> id{nullptr};
};
