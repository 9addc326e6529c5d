#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/events/event_queue.h"
#include "tests/support/counting_allocator.h"

namespace tromvelix::test {
namespace {

using patchrt::MultiProducerRingQueue;

struct Item {
    int producer = -1;
    int sequence = -1;
};

// Several producers push at once while one consumer takes; every item arrives once and each
// producer's items arrive in the order it pushed them, whether they went through the ring or,
// once it was full, through the overflow behind it.
TEST(MultiProducerRingQueue, ProducersKeepTheirOrderThroughTheRingAndItsOverflow)
{
    for (const std::size_t capacity : {std::size_t{4}, std::size_t{1024}}) {
        MultiProducerRingQueue<Item> queue(capacity);
        constexpr int producers = 4;
        constexpr int items = 20000;
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&queue, p] {
                for (int s = 0; s < items; ++s)
                    queue.push(Item{p, s});
            });
        std::vector<int> next(producers, 0);
        int received = 0;
        int outOfOrder = 0;
        while (received < producers * items) {
            Item item;
            if (!queue.pop(item)) {
                std::this_thread::yield();
                continue;
            }
            if (item.sequence != next[static_cast<std::size_t>(item.producer)])
                ++outOfOrder;
            next[static_cast<std::size_t>(item.producer)] = item.sequence + 1;
            ++received;
        }
        for (auto& thread : threads)
            thread.join();
        Item extra;
        EXPECT_FALSE(queue.pop(extra)) << capacity;
        EXPECT_EQ(outOfOrder, 0) << capacity;
    }
}

TEST(MultiProducerRingQueue, NeitherSideAllocatesWhileTheRingHasRoomOnAnyThread)
{
    MultiProducerRingQueue<Item> queue(64);
    std::size_t allocations = 0;
    std::thread fresh([&] {
        AllocationCounter counter;
        for (int s = 0; s < 64; ++s)
            queue.push(Item{0, s});
        Item item;
        while (queue.pop(item)) {
        }
        allocations = counter.count();
    });
    fresh.join();
    EXPECT_EQ(allocations, 0u) << "a thread's first push costs nothing";
}

} // namespace
} // namespace tromvelix::test
