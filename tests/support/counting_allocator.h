#pragma once

#include <cstddef>

namespace tromvelix::test {

// Counts every heap allocation (operator new, malloc, calloc, realloc, including the
// runtime's platform allocations) made on the constructing thread while it lives.
// Used to prove that the audio path allocates nothing in steady state.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const { return count_; }

private:
    std::size_t count_ = 0;
    std::size_t* previous_ = nullptr;
};

} // namespace tromvelix::test
