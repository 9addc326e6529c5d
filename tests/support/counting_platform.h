#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/platform_interface.h"

namespace tromvelix::test {

// Standard-library platform services that keep account of the memory they
// hand out and record what is printed, so tests can see leaks, double frees
// and frees of memory the runtime never allocated.
class CountingPlatform : public patchrt::PlatformInterfaceStdLib {
public:
    void printMessage(const char* text) override;

    void* malloc(std::size_t bytes) override;
    void* calloc(std::size_t count, std::size_t size) override;
    void* realloc(void* pointer, std::size_t bytes) override;
    // A pointer that this platform did not hand out is recorded as foreign
    // and left alone.
    void free(void* pointer) override;

    std::size_t liveBlocks() const { return live_.size(); }
    bool isLive(const void* pointer) const { return live_.count(pointer) != 0; }

    std::size_t allocations = 0;
    std::size_t frees = 0;
    std::vector<const void*> foreignFrees;
    std::vector<std::string> printed;

private:
    std::set<const void*> live_;
};

// Routes the runtime's platform pointer to `platform` for the scope.
class ScopedPlatform {
public:
    explicit ScopedPlatform(patchrt::PlatformInterface& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    patchrt::PlatformInterface* previous_;
};

} // namespace tromvelix::test
