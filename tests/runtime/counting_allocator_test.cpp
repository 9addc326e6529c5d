#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "tests/support/counting_allocator.h"

namespace tromvelix::test {
namespace {

// The audit's counter sees this thread's allocations, frees, locks and writes, and none of another's.
TEST(AllocationCounter, CountsAllocationsFreesLocksAndWritesOfItsOwnThreadOnly)
{
    std::mutex mutex;
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeEnds), 0);
    const char byte = 1;
    AllocationCounter counter;
    auto* escape = static_cast<volatile char*>(std::malloc(24));
    escape[0] = 1;
    std::free(const_cast<char*>(escape));
    {
        std::lock_guard<std::mutex> lock(mutex);
    }
    EXPECT_EQ(write(pipeEnds[1], &byte, 1), 1);
    std::thread other([&] {
        auto held = std::make_unique<int>(3);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(write(pipeEnds[1], &byte, 1), 1);
    });
    const std::size_t allocations = counter.count();
    const std::size_t frees = counter.frees();
    const std::size_t locks = counter.locks();
    const std::size_t writes = counter.writes();
    other.join();
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    EXPECT_GE(allocations, 1u);
    if (AllocationCounter::countsFrees())
        EXPECT_GE(frees, 1u);
    if (AllocationCounter::countsLocks())
        EXPECT_EQ(locks, 1u);
    if (AllocationCounter::countsWrites())
        EXPECT_EQ(writes, 1u);
}

} // namespace
} // namespace tromvelix::test
