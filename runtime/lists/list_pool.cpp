#include "runtime/lists/list_pool.h"

#include <new>
#include <utility>

namespace patchrt {

// Places the shared pointer's bookkeeping in the slot and, once the bookkeeping
// is destroyed, hands the slot back. The slot is free again only after that, so
// no new list can be built over bookkeeping still in use. The copy of the
// allocator that gives the slot back holds the pool, so the pool outlives it.
template <typename T>
class ListPool::SlotAllocator {
public:
    using value_type = T;

    SlotAllocator(std::shared_ptr<ListPool> pool, Slot* slot) : pool_(std::move(pool)), slot_(slot) {}
    template <typename U>
    SlotAllocator(const SlotAllocator<U>& other) : pool_(other.pool_),
                                                   slot_(other.slot_)
    {
    }

    T* allocate(std::size_t count)
    {
        static_assert(sizeof(T) <= bookkeepingBytes && alignof(T) <= alignof(std::max_align_t),
                      "the shared pointer's bookkeeping does not fit its slot");
        if (count != 1)
            throw std::bad_alloc();
        return reinterpret_cast<T*>(slot_->bookkeeping);
    }

    void deallocate(T*, std::size_t) { slot_->taken.store(false, std::memory_order_release); }

    template <typename U>
    bool operator==(const SlotAllocator<U>& other) const
    {
        return slot_ == other.slot_;
    }
    template <typename U>
    bool operator!=(const SlotAllocator<U>& other) const
    {
        return slot_ != other.slot_;
    }

private:
    template <typename U>
    friend class SlotAllocator;

    std::shared_ptr<ListPool> pool_;
    Slot* slot_;
};

std::shared_ptr<ListPool> ListPool::create(std::size_t slots)
{
    return std::shared_ptr<ListPool>(new ListPool(slots));
}

ListPool::ListPool(std::size_t slots) : slots_(new Slot[slots]), slotCount_(slots)
{
    for (std::size_t index = 0; index < slots; ++index) {
        list& items = slots_[index].items;
        items.fill(0, itemsPerSlot);
        items.length = 0;
    }
}

ListPool::~ListPool() = default;

ListPool::Slot* ListPool::takeSlot()
{
    // The lowest free slot, so a steady trickle of messages keeps reusing the
    // same few lists, whose arrays have already grown.
    for (std::size_t index = 0; index < slotCount_; ++index) {
        Slot& slot = slots_[index];
        if (!slot.taken.load(std::memory_order_relaxed) && !slot.taken.exchange(true, std::memory_order_acquire))
            return &slot;
    }
    return nullptr;
}

std::shared_ptr<list> ListPool::copyOf(const list& items)
{
    if (items.length > itemsPerSlot)
        return nullptr;
    Slot* slot = takeSlot();
    if (slot == nullptr)
        return nullptr;
    slot->items = items;
    // The list itself stays in the slot with its array; only the slot goes back.
    return std::shared_ptr<list>(
        &slot->items, [](list*) {}, SlotAllocator<list>(shared_from_this(), slot));
}

} // namespace patchrt
