#include "tests/support/counting_allocator.h"
#include "tests/support/sanitizer_build.h"

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/types.h>

// Under AddressSanitizer the sanitizer owns malloc, so the count comes from its
// allocation hooks; otherwise this file interposes the C allocator (and with it
// operator new, which allocates through malloc) and forwards to the C library.
// ThreadSanitizer owns both the allocator and the mutex: there the same hooks count
// allocations and frees, and locks and writes are not counted.
#if defined(TROMVELIX_ADDRESS_SANITIZER) || defined(TROMVELIX_THREAD_SANITIZER)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#define TROMVELIX_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#if !defined(TROMVELIX_THREAD_SANITIZER)
#define TROMVELIX_COUNT_LOCKS 1
#define TROMVELIX_COUNT_WRITES 1
#endif

namespace {

using Counts = tromvelix::test::AllocationCounter::Counts;

std::atomic<int> activeCounters{0};
thread_local Counts* threadCounts = nullptr;

// The global test keeps early start-up allocations away from thread-local storage.
inline Counts* countsOfThisThread()
{
    return activeCounters.load(std::memory_order_relaxed) > 0 ? threadCounts : nullptr;
}

// Every counted allocation passes here: a debugger's breakpoint on it shows where an audit's
// allocations come from.
extern "C" __attribute__((noinline)) void allocationSeenForDebug()
{
    asm volatile("");
}

inline void noteAllocation()
{
    if (Counts* counts = countsOfThisThread()) {
        ++counts->allocations;
        allocationSeenForDebug();
    }
}

inline void noteFree(const volatile void* pointer)
{
    if (pointer == nullptr)
        return;
    if (Counts* counts = countsOfThisThread())
        ++counts->frees;
}

} // namespace

#if defined(TROMVELIX_COUNT_WITH_SANITIZER_HOOKS)

namespace {
void mallocHook(const volatile void*, std::size_t)
{
    noteAllocation();
}
void freeHook(const volatile void* pointer)
{
    noteFree(pointer);
}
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

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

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

void free(void* pointer)
{
    noteFree(pointer);
    __libc_free(pointer);
}
}

#endif

#if defined(TROMVELIX_COUNT_LOCKS)
// std::mutex and the runtime's other locks end in these two, which this file
// wraps around the C library's (the loader's own locks do not come through here).
namespace {
using MutexCall = int (*)(pthread_mutex_t*);

MutexCall nextMutexCall(const char* name)
{
    return reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, name));
}

int countedMutexCall(MutexCall& real, const char* name, pthread_mutex_t* mutex)
{
    if (real == nullptr)
        real = nextMutexCall(name);
    if (Counts* counts = countsOfThisThread())
        ++counts->locks;
    return real(mutex);
}

MutexCall realLock = nextMutexCall("pthread_mutex_lock");
MutexCall realTryLock = nextMutexCall("pthread_mutex_trylock");
} // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    return countedMutexCall(realLock, "pthread_mutex_lock", mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    return countedMutexCall(realTryLock, "pthread_mutex_trylock", mutex);
}
}
#endif

#if defined(TROMVELIX_COUNT_WRITES)
// A pipe or socket written from the audio thread is how a message is posted to the
// framework's message loop; files are written the same way.
namespace {
using WriteCall = ssize_t (*)(int, const void*, std::size_t);
WriteCall realWrite = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
} // namespace

extern "C" {
ssize_t write(int descriptor, const void* data, std::size_t size)
{
    if (realWrite == nullptr)
        realWrite = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    if (Counts* counts = countsOfThisThread())
        ++counts->writes;
    return realWrite(descriptor, data, size);
}
}
#endif

namespace tromvelix::test {

AllocationCounter::AllocationCounter()
{
#if defined(TROMVELIX_COUNT_WITH_SANITIZER_HOOKS)
    if (!hooksInstalled.exchange(true))
        __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
#endif
    previous_ = threadCounts;
    threadCounts = &counts_;
    activeCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter()
{
    activeCounters.fetch_sub(1);
    threadCounts = previous_;
}

bool AllocationCounter::countsFrees()
{
    return true;
}

bool AllocationCounter::countsLocks()
{
#if defined(TROMVELIX_COUNT_LOCKS)
    return true;
#else
    return false;
#endif
}

bool AllocationCounter::countsWrites()
{
#if defined(TROMVELIX_COUNT_WRITES)
    return true;
#else
    return false;
#endif
}

} // namespace tromvelix::test
