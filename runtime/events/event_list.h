#pragma once

#include <utility>
#include <vector>

#include "runtime/events/event_variant.h"
#include "runtime/core/types.h"

namespace patchrt {

// A vector of events kept in time order. An event is inserted after every event
// whose time is not later than its own, so events of equal time stay first in,
// first out. Positions are indices: inserting may move the storage.
class EventList {
public:
    void reserve(Index capacity) { events_.reserve(capacity); }
    Index size() const { return events_.size(); }
    // How many more events fit before the storage would have to grow.
    Index room() const { return events_.capacity() - events_.size(); }
    bool empty() const { return events_.empty(); }
    EventVariant& operator[](Index position) { return events_[position]; }
    const EventVariant& operator[](Index position) const { return events_[position]; }

    // The first position at or after `from` whose event is later than `time`.
    Index upperBound(MillisecondTime time, Index from = 0) const
    {
        Index low = from;
        Index high = events_.size();
        while (low < high) {
            const Index middle = low + (high - low) / 2;
            if (events_[middle].getTime() <= time)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // Inserts in time order, searching only from `from` on; returns the position.
    Index insert(EventVariant event, Index from = 0)
    {
        const Index position = upperBound(event.getTime(), from);
        events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(position), std::move(event));
        return position;
    }

    void erase(Index position) { events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(position)); }
    void eraseFront(Index count)
    {
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    void truncate(Index count) { events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(count), events_.end()); }
    void clear() { events_.clear(); }

private:
    std::vector<EventVariant> events_;
};

} // namespace patchrt
