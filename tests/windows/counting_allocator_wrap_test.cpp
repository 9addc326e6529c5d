// The Windows allocation counter must see every way the code under test allocates; if the
// linker's wrapping were lost, the suites' "allocates nothing" checks would pass on nothing.

#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the optimiser from dropping an allocation whose result is only freed.
void* volatile escape;

struct alignas(64) WideAligned {
    float lanes[16];
};

TEST(WindowsAllocationCounter, CountsEachKindOfAllocationOnItsThreadOnly)
{
    tromvelix::test::AllocationCounter counter;

    // Each figure is taken before the next check, whose failure message would allocate.
    escape = std::malloc(24);
    escape = std::realloc(escape, 4096);
    std::free(escape);
    escape = std::calloc(4, 8);
    std::free(escape);
    const auto afterC = counter.count();

    auto number = std::make_unique<double>(1.0);
    std::vector<int> list(100);
    std::string text(200, 'x');
    const auto afterNew = counter.count();

    auto aligned = std::make_unique<WideAligned>();
    escape = aligned.get();
    const auto afterAligned = counter.count();

    std::size_t innerCount = 0;
    {
        tromvelix::test::AllocationCounter inner;
        auto more = std::make_unique<int>(3);
        escape = more.get();
        innerCount = inner.count();
    }
    const auto afterInner = counter.count();

    // A thread started while counting allocates on its own account, not this thread's
    // (and its first allocations must not recurse through the counter).
    std::size_t countBeforeThread = counter.count();
    std::size_t threadCount = 0;
    std::thread other([&threadCount] {
        tromvelix::test::AllocationCounter own;
        escape = std::malloc(16);
        std::free(escape);
        threadCount = own.count();
    });
    other.join();

    EXPECT_EQ(afterC, 3u) << "malloc, realloc, calloc";
    EXPECT_EQ(afterNew, 6u) << "operator new through the C++ library";
    EXPECT_EQ(afterAligned, 7u) << "over-aligned operator new";
    EXPECT_EQ(innerCount, 1u);
    EXPECT_EQ(afterInner, 7u) << "a nested counter takes the allocations made while it lives";
    EXPECT_EQ(threadCount, 1u);
    EXPECT_GE(counter.count(), countBeforeThread) << "starting the thread may allocate here";
    (void)number;
}

} // namespace
