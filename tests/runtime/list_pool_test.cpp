#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/events/event_queue.h"
#include "runtime/lists/list_pool.h"
#include "tests/support/counting_allocator.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

list listOf(std::initializer_list<double> items)
{
    list result;
    for (double item : items)
        result.push(item);
    return result;
}

std::vector<double> itemsOf(const list& items)
{
    return std::vector<double>(items.values, items.values + items.length);
}

TEST(ListPool, ACopyIsAListOfItsOwnAndAReleasedOneIsReusedWithoutAllocating)
{
    auto pool = ListPool::create(4);
    const list source = listOf({1, 2, 3});

    auto first = pool->copyOf(source);
    auto second = pool->copyOf(source);
    ASSERT_NE(first.get(), second.get());
    (*first)[0] = 9; // one receiver changing its list leaves the other's alone
    EXPECT_EQ(itemsOf(*second), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(itemsOf(source), (std::vector<double>{1, 2, 3}));

    list* const reused = first.get();
    first.reset();
    second.reset();
    const list shorter = listOf({4, 5});
    const list empty;
    std::shared_ptr<list> copies[3];
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        copies[0] = pool->copyOf(shorter);
        copies[1] = pool->copyOf(empty);
        copies[0].reset();
        copies[2] = pool->copyOf(source);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(copies[1]->length, 0u);
    EXPECT_EQ(copies[2].get(), reused) << "the lowest free slot comes first";
    EXPECT_EQ(itemsOf(*copies[2]), (std::vector<double>{1, 2, 3}));
}

TEST(ListPool, AnExhaustedPoolOrAnOverlongListGivesNoCopyWithoutAllocatingAndThePoolRecovers)
{
    auto pool = ListPool::create(2);
    const list source = listOf({7, 8});
    list overlong;
    overlong.fill(1, ListPool::itemsPerSlot + 1);
    std::vector<std::shared_ptr<list>> held;
    std::shared_ptr<list> overflow;
    std::shared_ptr<list> tooLong;
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        held = {pool->copyOf(source), pool->copyOf(source)};
        overflow = pool->copyOf(source);
        held[0].reset();
        tooLong = pool->copyOf(overlong);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 1u) << "only the vector of the test itself";
    EXPECT_EQ(overflow, nullptr);
    EXPECT_EQ(tooLong, nullptr);
    EXPECT_EQ(itemsOf(*held[1]), (std::vector<double>{7, 8}));

    held[1].reset();
    held = {pool->copyOf(source), pool->copyOf(source)};
    EXPECT_NE(held[0], nullptr) << "slots given back are handed out again";
    EXPECT_NE(held[1], nullptr);
}

TEST(ListPool, ListsReleasedOnAnotherThreadGoBackIntactAndReusable)
{
    // The sender fills lists as fast as it can while a reader checks and drops
    // them; a slot handed out again while still in use shows up as torn items.
    auto pool = ListPool::create(4);
    SingleProducerEventQueue<std::shared_ptr<list>> queue;
    constexpr int messages = 20000;
    std::atomic<int> torn{0};
    std::thread reader([&] {
        std::shared_ptr<list> received;
        for (int expected = 0; expected < messages;) {
            if (!queue.pop(received))
                continue;
            for (std::uint64_t position = 0; position < received->length; ++position) {
                if ((*received)[position] != expected)
                    torn.fetch_add(1);
            }
            if (received->length != static_cast<std::uint64_t>(expected % 5 + 1))
                torn.fetch_add(1);
            received.reset();
            ++expected;
        }
    });
    list source;
    for (int message = 0; message < messages; ++message) {
        source.fill(message, message % 5 + 1);
        source.length = message % 5 + 1;
        std::shared_ptr<list> copy;
        while ((copy = pool->copyOf(source)) == nullptr) {
        } // every slot is still with the reader
        while (!queue.push(copy)) {
        }
    }
    reader.join();
    EXPECT_EQ(torn.load(), 0);

    std::vector<std::shared_ptr<list>> held;
    held.reserve(4);
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int slot = 0; slot < 4; ++slot)
            held.push_back(pool->copyOf(source));
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u) << "every slot came back from the reader's thread";
}

TEST(ListPool, ListsHandedOutKeepThePoolAlive)
{
    auto pool = ListPool::create(2);
    auto kept = pool->copyOf(listOf({3, 1, 4}));
    std::weak_ptr<ListPool> watch = pool;
    pool.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(itemsOf(*kept), (std::vector<double>{3, 1, 4}));
    kept.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace tromvelix::test
