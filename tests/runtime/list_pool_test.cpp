#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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

// How far one side of a two-thread test has come, for the other side to sleep on
// until it comes further: on a machine with fewer free cores than threads, a
// waiter that spins or merely yields keeps the thread it waits for off the core.
class Progress {
public:
    int count()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    void advance()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
        }
        changed_.notify_one();
    }
    void waitPast(int seen)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return count_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(ListPool, ListsReleasedOnAnotherThreadGoBackIntactAndReusable)
{
    // The sender fills lists as fast as it can while a reader checks and drops
    // them; a slot handed out again while still in use shows up as torn items.
    // A side that finds nothing to do sleeps until the other has sent or
    // dropped another list.
    auto pool = ListPool::create(4);
    SingleProducerEventQueue<std::shared_ptr<list>> queue;
    constexpr int messages = 20000;
    std::atomic<int> torn{0};
    Progress sent, dropped;
    std::thread reader([&] {
        std::shared_ptr<list> received;
        for (int expected = 0; expected < messages;) {
            const int sentBefore = sent.count();
            if (!queue.pop(received)) {
                sent.waitPast(sentBefore);
                continue;
            }
            for (std::uint64_t position = 0; position < received->length; ++position) {
                if ((*received)[position] != expected)
                    torn.fetch_add(1);
            }
            if (received->length != static_cast<std::uint64_t>(expected % 5 + 1))
                torn.fetch_add(1);
            received.reset();
            dropped.advance();
            ++expected;
        }
    });
    list source;
    for (int message = 0; message < messages; ++message) {
        source.fill(message, message % 5 + 1);
        source.length = message % 5 + 1;
        std::shared_ptr<list> copy;
        for (;;) {
            const int droppedBefore = dropped.count();
            if ((copy = pool->copyOf(source)) != nullptr)
                break;
            dropped.waitPast(droppedBefore); // every slot is still with the reader
        }
        for (;;) {
            const int droppedBefore = dropped.count();
            if (queue.push(copy))
                break;
            dropped.waitPast(droppedBefore);
        }
        sent.advance();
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
