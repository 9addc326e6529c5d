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

// Either kind below: the two differ only in the queue underneath.
template <typename T, typename Queue>
class GrowingEventQueue final : public EventQueue<T> {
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
    Queue queue_;
};

// One producer thread, one consumer thread; grows in blocks of up to 512 items.
template <typename T>
using SingleProducerEventQueue = GrowingEventQueue<T, moodycamel::ReaderWriterQueue<T, 512>>;

// Any number of producer threads at once (host threads setting parameters,
// the kit worker sending lists, the audio thread scheduling transport events).
template <typename T>
using MultiProducerEventQueue = GrowingEventQueue<T, moodycamel::ConcurrentQueue<T>>;

// One producer thread at a time, one consumer; all its storage is made at
// construction, so a push never allocates: it fails when the queue is full.
// What the audio thread hands out goes through one of these, so a consumer
// that falls behind costs dropped items, never an allocation.
template <typename T>
class BoundedEventQueue final : public EventQueue<T> {
public:
    explicit BoundedEventQueue(std::size_t capacity) : queue_(capacity), capacity_(capacity) {}

    bool push(const T& item) override { return size() < capacity_ && queue_.try_enqueue(item); }
    bool push(T&& item) { return size() < capacity_ && queue_.try_enqueue(std::move(item)); }
    bool pop(T& item) override { return queue_.try_dequeue(item); }

    std::size_t capacity() const { return capacity_; }
    // Exact on the producer's thread up to what the consumer took meanwhile.
    std::size_t size() const { return queue_.size_approx(); }

private:
    moodycamel::ReaderWriterQueue<T, 512> queue_;
    std::size_t capacity_;
};

} // namespace patchrt
