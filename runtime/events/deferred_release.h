#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "runtime/events/event_queue.h"
#include "runtime/data/external_data.h"

namespace patchrt {

// Lets the audio thread give up memory that other threads made (the lists of
// incoming messages, the names and callbacks of external-data requests) without
// freeing it: `defer` hands it to the next `collect`, which other threads call
// (the message thread draining events, the kit loader queueing buffers). A buffer
// the engine owes back to its giver goes the same way: its release callback runs
// in `collect`, since a giver frees the buffer there and a kit's worth of frees
// would blow a block's time budget. The storage is made once; when it is full,
// the audio thread frees (or hands back) in place rather than keep memory it can
// no longer account for.
class DeferredRelease {
public:
    static constexpr std::size_t defaultCapacity = 1024;

    explicit DeferredRelease(std::size_t capacity = defaultCapacity) : items_(capacity) {}

    // Hands back whatever is still owed: the givers' buffers are theirs again.
    ~DeferredRelease() { collect(); }

    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

    // Audio thread. Takes `object` and `callback` over when there is room.
    void defer(std::shared_ptr<void>&& object, ExternalDataReleaseCallback&& callback = nullptr)
    {
        if (object == nullptr && !callback)
            return;
        Item item{std::move(object), std::move(callback)};
        if (!items_.push(std::move(item))) {
            // Full: freed here, as it would have been.
        }
    }

    // Audio thread. Queues the call `callback(name, data)` for the next `collect`;
    // `nameOwner` keeps `name` alive until then.
    void deferRelease(std::shared_ptr<void>&& nameOwner, const char* name, char* data,
                      ExternalDataReleaseCallback&& callback)
    {
        if (!callback)
            return;
        Item item{std::move(nameOwner), std::move(callback), name, data, true};
        if (!items_.push(std::move(item)))
            item.callback(item.name, item.data); // full: handed back here rather than never
    }

    // Any thread but the audio thread; several may call it.
    void collect()
    {
        std::lock_guard<std::mutex> lock(collectMutex_);
        Item item;
        while (items_.pop(item)) {
            if (item.handBack)
                item.callback(item.name, item.data);
            item = Item();
        }
    }

private:
    struct Item {
        std::shared_ptr<void> object;
        ExternalDataReleaseCallback callback;
        const char* name = nullptr;
        char* data = nullptr;
        bool handBack = false;
    };

    BoundedEventQueue<Item> items_;
    std::mutex collectMutex_;
};

} // namespace patchrt
