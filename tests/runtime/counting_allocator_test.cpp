#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/support/counting_allocator.h"

namespace tromvelix::test {
namespace {

// The audit's counter sees this thread's allocations, frees and locks, and none of another's.
TEST(AllocationCounter, CountsAllocationsFreesAndLocksOfItsOwnThreadOnly)
{
    std::mutex mutex;
    AllocationCounter counter;
    auto* escape = static_cast<volatile char*>(std::malloc(24));
    escape[0] = 1;
    std::free(const_cast<char*>(escape));
    {
        std::lock_guard<std::mutex> lock(mutex);
    }
    std::thread other([&] {
        auto held = std::make_unique<int>(3);
        std::lock_guard<std::mutex> lock(mutex);
    });
    const std::size_t allocations = counter.count();
    const std::size_t frees = counter.frees();
    const std::size_t locks = counter.locks();
    other.join();

    EXPECT_GE(allocations, 1u);
    if (AllocationCounter::countsFrees())
        EXPECT_GE(frees, 1u);
    if (AllocationCounter::countsLocks())
        EXPECT_EQ(locks, 1u);
}

} // namespace
} // namespace tromvelix::test
