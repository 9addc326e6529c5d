#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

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

// Any number of producer threads, one consumer, all storage made at construction:
// neither side ever allocates, whichever thread it runs on (a host may run its audio
// callback on a different thread from block to block). Items travel in one ring of
// cells, each with a sequence number that says whose turn the cell is (the classic
// bounded multi-producer ring). When the ring is full, items go on into a growing
// queue instead, and so do all later ones until the consumer has emptied it, so the
// order of each producer's items is kept and nothing is lost; only a flood that
// fills the ring makes its producer allocate.
template <typename T>
class MultiProducerRingQueue final : public EventQueue<T> {
public:
    explicit MultiProducerRingQueue(std::size_t capacity)
        : cells_(new Cell[roundUp(capacity)]),
          mask_(roundUp(capacity) - 1)
    {
        for (std::size_t index = 0; index <= mask_; ++index)
            cells_[index].sequence.store(index, std::memory_order_relaxed);
    }

    bool push(const T& item) override
    {
        if (overflowCount_.load(std::memory_order_acquire) == 0 && pushToRing(item))
            return true;
        overflowCount_.fetch_add(1, std::memory_order_acq_rel);
        if (overflow_.push(item))
            return true;
        overflowCount_.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }

    bool pop(T& item) override
    {
        if (popFromRing(item))
            return true;
        // A producer may have reserved a cell and not yet filled it; its later items may already
        // wait in the overflow. Taking from the overflow only once the ring holds nothing
        // reserved keeps every producer's order.
        if (enqueuePosition_.load(std::memory_order_acquire) != dequeuePosition_)
            return false;
        if (overflowCount_.load(std::memory_order_acquire) == 0 || !overflow_.pop(item))
            return false;
        overflowCount_.fetch_sub(1, std::memory_order_acq_rel);
        return true;
    }

private:
    struct Cell {
        std::atomic<std::size_t> sequence{0};
        T item{};
    };

    static std::size_t roundUp(std::size_t capacity)
    {
        std::size_t size = 2;
        while (size < capacity)
            size *= 2;
        return size;
    }

    bool pushToRing(const T& item)
    {
        std::size_t position = enqueuePosition_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position & mask_];
            const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
            if (difference == 0) {
                if (enqueuePosition_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.item = item;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false; // full
            } else {
                position = enqueuePosition_.load(std::memory_order_relaxed);
            }
        }
    }

    // The one consumer.
    bool popFromRing(T& item)
    {
        const std::size_t position = dequeuePosition_;
        Cell& cell = cells_[position & mask_];
        if (cell.sequence.load(std::memory_order_acquire) != position + 1)
            return false;
        item = std::move(cell.item);
        cell.item = T();
        cell.sequence.store(position + mask_ + 1, std::memory_order_release);
        dequeuePosition_ = position + 1;
        return true;
    }

    std::unique_ptr<Cell[]> cells_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> enqueuePosition_{0};
    alignas(64) std::size_t dequeuePosition_ = 0;
    std::atomic<std::size_t> overflowCount_{0};
    MultiProducerEventQueue<T> overflow_;
};

} // namespace patchrt
