/*
 * Wraps the standard-library platform so that every block it hands out goes into a set of live
 * pointers. Frees and reallocations take pointers out of that set, and a pointer not found there
 * is logged as foreign instead of being released. ScopedPlatform swaps the runtime's global
 * platform pointer and puts back the previous one when it is destroyed.
 */
#include "tests/support/counting_platform.h"

namespace tromvelix::test {

void CountingPlatform::printMessage(const char* text)
{
    printed.emplace_back(text);
}

void* CountingPlatform::malloc(std::size_t bytes)
{
    void* p = PlatformInterfaceStdLib::malloc(bytes);
    if (p != nullptr) {
        ++allocations;
        live_.insert(p);
    }
    return p;
}

void* CountingPlatform::calloc(std::size_t count, std::size_t size)
{
    void* p = PlatformInterfaceStdLib::calloc(count, size);
    if (p != nullptr) {
        ++allocations;
        live_.insert(p);
    }
    return p;
}

void* CountingPlatform::realloc(void* pointer, std::size_t bytes)
{
    // The old block is counted as freed before the call, so resizing a live block counts one free
    // and one allocation whether or not it moved; a null pointer counts only the allocation.
    if (pointer != nullptr) {
        if (live_.erase(pointer) == 0)
            foreignFrees.push_back(pointer);
        else
            ++frees;
    }
    void* p = PlatformInterfaceStdLib::realloc(pointer, bytes);
    if (p != nullptr) {
        ++allocations;
        live_.insert(p);
    }
    return p;
}

void CountingPlatform::free(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (live_.erase(pointer) == 0) {
        foreignFrees.push_back(pointer);
        return;
    }
    ++frees;
    PlatformInterfaceStdLib::free(pointer);
}

ScopedPlatform::ScopedPlatform(patchrt::PlatformInterface& platform) : previous_(patchrt::platformInterface)
{
    patchrt::platformInterface = &platform;
}

ScopedPlatform::~ScopedPlatform()
{
    patchrt::platformInterface = previous_;
}

} // namespace tromvelix::test
