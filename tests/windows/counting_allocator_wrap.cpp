// The allocation counter of tests/support for the Windows build of the test suites. There the C
// allocator cannot be interposed by defining malloc; the linker wraps it instead
// (-Wl,--wrap=malloc and the rest, set in tests/windows/CMakeLists.txt), which also catches
// operator new, since the statically linked C++ library allocates through malloc.

#include "tests/support/counting_allocator.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> activeCounters{0};

// The thread's current count lives in a Windows TLS slot: MinGW's thread_local is emulated with
// storage that is itself allocated through malloc on a thread's first use, which would recurse
// through the wrapper below.
const DWORD countSlot = TlsAlloc();

tromvelix::test::AllocationCounter::Counts* threadCount()
{
    return static_cast<tromvelix::test::AllocationCounter::Counts*>(TlsGetValue(countSlot));
}

inline void noteAllocation()
{
    if (activeCounters.load(std::memory_order_relaxed) > 0)
        if (auto* counts = threadCount())
            ++counts->allocations;
}

} // namespace

extern "C" {
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);

// Over-aligned operator new reaches _aligned_malloc through its import pointer, so it is that
// pointer that gets wrapped: the wrapper is a pointer too.
extern void* (*__real___imp__aligned_malloc)(std::size_t, std::size_t);

void* __wrap_malloc(std::size_t size)
{
    noteAllocation();
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* pointer, std::size_t size)
{
    noteAllocation();
    return __real_realloc(pointer, size);
}

static void* countingAlignedMalloc(std::size_t size, std::size_t alignment)
{
    noteAllocation();
    return __real___imp__aligned_malloc(size, alignment);
}
void* (*__wrap___imp__aligned_malloc)(std::size_t, std::size_t) = countingAlignedMalloc;
}

namespace tromvelix::test {

AllocationCounter::AllocationCounter()
{
    previous_ = threadCount();
    TlsSetValue(countSlot, &counts_);
    activeCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter()
{
    activeCounters.fetch_sub(1);
    TlsSetValue(countSlot, previous_);
}

// Frees, locks and writes are not wrapped here: all stay 0.
bool AllocationCounter::countsLocks()
{
    return false;
}

bool AllocationCounter::countsWrites()
{
    return false;
}

bool AllocationCounter::countsFrees()
{
    return false;
}

} // namespace tromvelix::test
