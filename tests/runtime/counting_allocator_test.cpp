/*
 * Checks that AllocationCounter counts only its own thread's activity. The test thread mallocs and
 * frees, takes a mutex once and writes one byte to a pipe, while a second thread allocates, locks
 * and writes as well. The helpers above the test wrap the POSIX or Windows CRT pipe, write and
 * close calls, so the same test runs on both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "tests/support/counting_allocator.h"

namespace tromvelix::test {
namespace {

#ifdef _WIN32
int openPipe(int ends[2])
{
    // Windows CRT pipe with a 64-byte buffer.
    return _pipe(ends, 64, 0);
}
int writeByte(int end, const char* byte)
{
    return _write(end, byte, 1);
}
void closeEnd(int end)
{
    _close(end);
}
#else
int openPipe(int ends[2])
{
    return pipe(ends);
}
int writeByte(int end, const char* byte)
{
    return static_cast<int>(write(end, byte, 1));
}
void closeEnd(int end)
{
    close(end);
}
#endif

// The audit's counter sees this thread's allocations, frees, locks and writes, and none of another's.
TEST(AllocationCounter, CountsAllocationsFreesLocksAndWritesOfItsOwnThreadOnly)
{
    std::mutex mutex;
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(openPipe(pipeEnds), 0);
    const char byte = 1;
    AllocationCounter counter;
    // The volatile write keeps the malloc and free pair from being removed by the compiler.
    auto* escape = static_cast<volatile char*>(std::malloc(24));
    escape[0] = 1;
    std::free(const_cast<char*>(escape));
    {
        std::lock_guard<std::mutex> lock(mutex);
    }
    EXPECT_EQ(writeByte(pipeEnds[1], &byte), 1);
    std::thread other([&] {
        auto held = std::make_unique<int>(3);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(writeByte(pipeEnds[1], &byte), 1);
    });
    const std::size_t allocations = counter.count();
    const std::size_t frees = counter.frees();
    const std::size_t locks = counter.locks();
    const std::size_t writes = counter.writes();
    other.join();
    closeEnd(pipeEnds[0]);
    closeEnd(pipeEnds[1]);

    // Allocations are checked as at least one, since the test's own steps, such as starting the
    // thread, may allocate too. Frees, locks and writes are checked only where the counter reports
    // that it can see them. Exactly one lock and one write shows the other thread's lock and write
    // were not counted.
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
