#pragma once

#include <cstddef>

namespace tromvelix::test {

// Counts every heap allocation (operator new, malloc, calloc, realloc, including the
// runtime's platform allocations), every free and every mutex lock made on the
// constructing thread while it lives; other threads are not counted. Used to prove
// that the audio path allocates, frees and locks nothing in steady state. Locks are
// counted where the test binary can wrap the C library's mutex (not under
// ThreadSanitizer, which owns it).
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const { return counts_.allocations; }
    std::size_t frees() const { return counts_.frees; }
    std::size_t locks() const { return counts_.locks; }
    // Whether frees() and locks() see this build's frees and mutex locks at all.
    static bool countsFrees();
    static bool countsLocks();

    struct Counts {
        std::size_t allocations = 0;
        std::size_t frees = 0;
        std::size_t locks = 0;
    };

private:
    Counts counts_;
    Counts* previous_ = nullptr;
};

} // namespace tromvelix::test
