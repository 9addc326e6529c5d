#include "runtime/core/platform_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace patchrt {

namespace {

// Constant-initialised and never destroyed: lists and references owned by
// other static objects may still free memory while the process ends.
union StdLibStorage {
    constexpr StdLibStorage() : services() {}
    ~StdLibStorage() {}
    PlatformInterfaceStdLib services;
};

StdLibStorage stdLibStorage;

} // namespace

PlatformInterfaceStdLib& platformInterfaceStdLib = stdLibStorage.services;
PlatformInterface* platformInterface = &stdLibStorage.services;

namespace {
// How many real-time scopes are open in the process. Counted rather than kept per thread:
// thread-local storage may itself allocate on a thread's first use (emulated thread-local
// storage does), and a line that waits for the next drain while some block runs elsewhere
// costs nothing.
std::atomic<int> realTimeScopes{0};
} // namespace

RealTimeThreadScope::RealTimeThreadScope()
{
    realTimeScopes.fetch_add(1);
}

RealTimeThreadScope::~RealTimeThreadScope()
{
    realTimeScopes.fetch_sub(1);
}

void reportListError(const char* message)
{
    if (platformInterfaceStdLib.listErrorReported.exchange(true))
        return;
    if (realTimeScopes.load() > 0)
        platformInterfaceStdLib.pendingListError.store(message);
    else
        platformInterface->printErrorMessage(message);
}

void printPendingListError()
{
    // Every drain asks; a plain read keeps the usual answer off the locked exchange.
    if (platformInterfaceStdLib.pendingListError.load() == nullptr)
        return;
    if (const char* message = platformInterfaceStdLib.pendingListError.exchange(nullptr))
        platformInterface->printErrorMessage(message);
}

void PlatformInterfaceStdLib::printMessage(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PlatformInterfaceStdLib::printErrorMessage(const char* text)
{
    printMessage(text);
}

// Lists, strings and data references use what the allocator returns without
// checking it, so a failed non-zero request must not come back as null.
void* PlatformInterfaceStdLib::malloc(std::size_t bytes)
{
    void* p = std::malloc(bytes);
    if (p == nullptr && bytes != 0)
        throw std::bad_alloc();
    return p;
}

void* PlatformInterfaceStdLib::calloc(std::size_t count, std::size_t size)
{
    void* p = std::calloc(count, size);
    if (p == nullptr && count != 0 && size != 0)
        throw std::bad_alloc();
    return p;
}

void* PlatformInterfaceStdLib::realloc(void* pointer, std::size_t bytes)
{
    if (bytes == 0) {
        if (pointer != nullptr)
            std::free(pointer);
        return nullptr;
    }
    void* p = std::realloc(pointer, bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void PlatformInterfaceStdLib::free(void* pointer)
{
    std::free(pointer);
}

void* PlatformInterfaceStdLib::memcpy(void* destination, const void* source, std::size_t bytes)
{
    return bytes == 0 ? destination : std::memcpy(destination, source, bytes);
}

void* PlatformInterfaceStdLib::memmove(void* destination, const void* source, std::size_t bytes)
{
    return bytes == 0 ? destination : std::memmove(destination, source, bytes);
}

void* PlatformInterfaceStdLib::memset(void* destination, int value, std::size_t bytes)
{
    return bytes == 0 ? destination : std::memset(destination, value, bytes);
}

std::size_t PlatformInterfaceStdLib::strlen(const char* text)
{
    return std::strlen(text);
}

std::int32_t PlatformInterfaceStdLib::strcmp(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    if (*x < *y)
        return -1;
    return *x > *y ? 1 : 0;
}

char* PlatformInterfaceStdLib::strcpy(char* destination, const char* source)
{
    return std::strcpy(destination, source);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, const void* pointer)
{
    return std::snprintf(buffer, size, "%p", pointer);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, unsigned long long value)
{
    return std::snprintf(buffer, size, "%llu", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, unsigned long value)
{
    return std::snprintf(buffer, size, "%lu", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, long long value)
{
    return std::snprintf(buffer, size, "%lld", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, long value)
{
    return std::snprintf(buffer, size, "%ld", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, unsigned int value)
{
    return std::snprintf(buffer, size, "%u", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, int value)
{
    return std::snprintf(buffer, size, "%d", value);
}

int PlatformInterfaceStdLib::toString(char* buffer, std::size_t size, double value)
{
    return std::snprintf(buffer, size, "%f", value);
}

void PlatformInterfaceStdLib::abort()
{
    std::abort();
}

void PlatformInterfaceStdLib::error(ErrorKind kind, const char* message)
{
    if (kind == ErrorKind::OutOfRange)
        throw std::out_of_range(message);
    throw std::runtime_error(message);
}

void PlatformInterfaceStdLib::assertTrue(bool condition, const char* message)
{
    if (!condition)
        throw std::runtime_error(message);
}

} // namespace patchrt
