#pragma once

#include <cstddef>
#include <new>

#include <concurrentqueue.h>
#include <readerwriterqueue.h>

namespace patchrt {

// A queue between two threads. Both kinds grow by allocation when full, so push
// only fails when no memory can be had; pop moves the oldest item out.
template <typename T>
class EventQueue {
public:
    virtual ~EventQueue() = default;
    virtual bool push(const T& item) = 0;
    virtual bool pop(T& item) = 0;
};

// One producer thread, one consumer thread; grows in blocks of up to 512 items.
template <typename T>
class SingleProducerEventQueue final : public EventQueue<T> {
public:
    bool push(const T& item) override
    {
        try {
            return queue_.enqueue(item);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    bool pop(T& item) override { return queue_.try_dequeue(item); }

private:
    moodycamel::ReaderWriterQueue<T, 512> queue_;
};

// Any number of producer threads at once (host threads setting parameters,
// the kit worker sending lists, the audio thread scheduling transport events).
template <typename T>
class MultiProducerEventQueue final : public EventQueue<T> {
public:
    bool push(const T& item) override
    {
        try {
            return queue_.enqueue(item);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    bool pop(T& item) override { return queue_.try_dequeue(item); }

private:
    moodycamel::ConcurrentQueue<T> queue_;
};

} // namespace patchrt
