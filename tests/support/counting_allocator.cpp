#include "tests/support/counting_allocator.h"

#include <atomic>
#include <cstdlib>

// Under AddressSanitizer the sanitizer owns malloc, so the count comes from its
// allocation hooks; otherwise this file interposes the C allocator (and with it
// operator new, which allocates through malloc) and forwards to the C library.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#define TROMVELIX_COUNT_WITH_SANITIZER_HOOKS 1
#endif

namespace {

std::atomic<int> activeCounters{0};
thread_local std::size_t* threadCount = nullptr;

inline void noteAllocation()
{
    // The global test keeps early start-up allocations away from thread-local storage.
    if (activeCounters.load(std::memory_order_relaxed) > 0 && threadCount != nullptr)
        ++*threadCount;
}

} // namespace

#if defined(TROMVELIX_COUNT_WITH_SANITIZER_HOOKS)

namespace {
void mallocHook(const volatile void*, std::size_t) { noteAllocation(); }
void freeHook(const volatile void*) {}
std::atomic<bool> hooksInstalled{false};
} // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}

void free(void* pointer) { __libc_free(pointer); }
}

#endif

namespace tromvelix::test {

AllocationCounter::AllocationCounter()
{
#if defined(TROMVELIX_COUNT_WITH_SANITIZER_HOOKS)
    if (!hooksInstalled.exchange(true))
        __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
#endif
    previous_ = threadCount;
    threadCount = &count_;
    activeCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter()
{
    activeCounters.fetch_sub(1);
    threadCount = previous_;
}

} // namespace tromvelix::test
