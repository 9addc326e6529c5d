#pragma once

#include <cstddef>

namespace tromvelix::test {

// Counts every heap allocation (operator new, malloc, calloc, realloc, including the
// runtime's platform allocations), every free, every mutex lock and every write() made
// on the constructing thread while it lives; other threads are not counted. Used to
// prove that the audio path allocates, frees, locks and writes nothing in steady state
// (posting a message to the framework's message loop writes to a pipe). Locks and
// writes are counted where the test binary can wrap the C library's functions (not
// under ThreadSanitizer, which owns them).
class AllocationCounter {
public:
    struct Counts {
        std::size_t allocations = 0;
        std::size_t frees = 0;
        std::size_t locks = 0;
        std::size_t writes = 0;
    };

    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const { return counts_.allocations; }
    std::size_t frees() const { return counts_.frees; }
    std::size_t locks() const { return counts_.locks; }
    std::size_t writes() const { return counts_.writes; }
    const Counts& counts() const { return counts_; }
    // Whether frees(), locks() and writes() see this build's frees, mutex locks and
    // write() calls at all.
    static bool countsFrees();
    static bool countsLocks();
    static bool countsWrites();

private:
    Counts counts_;
    Counts* previous_ = nullptr;
};

} // namespace tromvelix::test
