#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "runtime/event_queue.h"
#include "runtime/external_data.h"

namespace patchrt {

// Lets the audio thread give up memory that other threads made (the lists of
// incoming messages, the names and callbacks of external-data requests) without
// freeing it: `defer` hands it to the next `collect`, which other threads call
// (the message thread draining events, the kit loader queueing buffers). The
// storage is made once; when it is full, the audio thread frees in place rather
// than keep memory it can no longer account for.
class DeferredRelease {
public:
    static constexpr std::size_t defaultCapacity = 1024;

    explicit DeferredRelease(std::size_t capacity = defaultCapacity) : items_(capacity) {}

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

    // Any thread but the audio thread; several may call it.
    void collect()
    {
        std::lock_guard<std::mutex> lock(collectMutex_);
        Item item;
        while (items_.pop(item))
            item = Item();
    }

private:
    struct Item {
        std::shared_ptr<void> object;
        ExternalDataReleaseCallback callback;
    };

    BoundedEventQueue<Item> items_;
    std::mutex collectMutex_;
};

} // namespace patchrt
