#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "runtime/core/platform_interface.h"

namespace patchrt {

// Growable array of numbers behind every list message of the patch. The
// array comes from the platform allocator; capacity grows in steps of 8 and
// never shrinks, so a list reused for messages of stable length stops
// allocating. An access outside the list reads 0 and writes to a scratch
// element, reporting the first list error of the process once. There are
// no move operations: a list taken from a temporary is a copy, sized by the
// growth rule for its length, like every other copy.
template <typename T>
class listbase {
public:
    std::uint64_t length = 0;
    T* values = nullptr;
    std::uint64_t capacity = 0;
    mutable T spare = 0;

    // The smallest multiple of 8 strictly greater than `needed`.
    static constexpr std::uint64_t grownCapacity(std::uint64_t needed) { return (needed & ~std::uint64_t{7}) + 8; }

    listbase() = default;

    listbase(const listbase& other) : length(other.length)
    {
        if (length > 0) {
            capacity = grownCapacity(length);
            values = allocate(capacity);
            platformInterface->memcpy(values, other.values, length * sizeof(T));
        }
    }

    listbase& operator=(const listbase& other)
    {
        if (this == &other)
            return *this;
        const std::uint64_t n = other.length;
        if (capacity < n) {
            T* fresh = allocate(grownCapacity(n));
            if (values != nullptr)
                platformInterface->free(values);
            values = fresh;
            capacity = grownCapacity(n);
        }
        length = n;
        if (n > 0)
            platformInterface->memcpy(values, other.values, n * sizeof(T));
        return *this;
    }

    ~listbase()
    {
        if (values != nullptr) {
            platformInterface->free(values);
            values = nullptr;
        }
    }

    T& operator[](std::uint64_t index)
    {
        if (index < length)
            return values[index];
        reportListError("list index out of range");
        spare = 0;
        return spare;
    }

    const T& operator[](std::uint64_t index) const
    {
        if (index < length)
            return values[index];
        reportListError("list index out of range");
        spare = 0;
        return spare;
    }

    void push(T value)
    {
        reserveKeeping(length + 1);
        values[length] = value;
        ++length;
    }

    // Sets the first `count` elements to `value`; a count of 0 means the
    // current length. The length grows to `count` but never shrinks.
    void fill(T value, std::uint64_t count)
    {
        if (count == 0)
            count = length;
        reserveKeeping(count);
        if (length < count)
            length = count;
        for (std::uint64_t i = 0; i < count; ++i)
            values[i] = value;
    }

    // Removes the first element and returns it; an empty list stays empty,
    // yields 0 and reports the list error.
    T shift()
    {
        if (length == 0) {
            reportListError("cannot shift out of empty list");
            return 0;
        }
        T first = values[0];
        if (length > 1)
            platformInterface->memmove(values, values + 1, (length - 1) * sizeof(T));
        --length;
        return first;
    }

    std::uint64_t size() const { return length; }

    // Makes room for `count` elements now, so that filling the list up to that
    // length later allocates nothing.
    void reserve(std::uint64_t count) { reserveKeeping(count); }

private:
    static T* allocate(std::uint64_t elements)
    {
        return static_cast<T*>(platformInterface->malloc(elements * sizeof(T)));
    }

    void reserveKeeping(std::uint64_t needed)
    {
        if (capacity >= needed)
            return;
        const std::uint64_t newCapacity = grownCapacity(needed);
        T* fresh = allocate(newCapacity);
        if (values != nullptr) {
            if (length > 0)
                platformInterface->memcpy(fresh, values, length * sizeof(T));
            platformInterface->free(values);
        }
        values = fresh;
        capacity = newCapacity;
    }
};

using list = listbase<double>;
using intlist = listbase<std::int64_t>;

} // namespace patchrt
