#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "runtime/lists/listbase.h"

namespace patchrt {

// Lists for the messages the audio thread sends out, reused so that sending one
// allocates nothing once the pool is warm. Each copy is an ordinary shared list;
// when its last owner lets go, on whatever thread, the list goes back to the pool
// without a lock and keeps its array, so copies of a stable length stop
// allocating. The shared bookkeeping lives in the slot as well. Every copy
// handed out keeps the pool alive, so a list still waiting in a queue after its
// engine is gone stays valid. Every slot's array is made with the pool, room for
// `itemsPerSlot` items. When every slot is taken, or a list is longer than that,
// there is no copy (null): the audio thread drops such a message rather than
// allocate.
class ListPool : public std::enable_shared_from_this<ListPool> {
public:
    static constexpr std::size_t defaultSlots = 256;
    static constexpr std::size_t itemsPerSlot = 64;

    static std::shared_ptr<ListPool> create(std::size_t slots = defaultSlots);
    ~ListPool();
    ListPool(const ListPool&) = delete;
    ListPool& operator=(const ListPool&) = delete;

    // A list of its own holding the items of `items`, or null (see above).
    std::shared_ptr<list> copyOf(const list& items);

private:
    // Room for the shared pointer's bookkeeping (counts, deleter and allocator).
    static constexpr std::size_t bookkeepingBytes = 64;

    struct Slot {
        list items;
        alignas(std::max_align_t) unsigned char bookkeeping[bookkeepingBytes];
        std::atomic<bool> taken{false};
    };

    template <typename T>
    class SlotAllocator;

    explicit ListPool(std::size_t slots);
    Slot* takeSlot();

    std::unique_ptr<Slot[]> slots_;
    std::size_t slotCount_;
};

} // namespace patchrt
