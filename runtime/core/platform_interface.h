#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace patchrt {

enum class ErrorKind : std::int32_t {
    OutOfRange = 0,
    RuntimeError = 1,
};

// Memory, string, print and error services for the runtime and the patch.
// Everything that the patch allocates for lists, signals and data references
// goes through the one process-wide instance behind `platformInterface`.
class PlatformInterface {
public:
    virtual ~PlatformInterface() = default;

    virtual void printMessage(const char* text) = 0;
    virtual void printErrorMessage(const char* text) = 0;

    virtual void* malloc(std::size_t bytes) = 0;
    virtual void* calloc(std::size_t count, std::size_t size) = 0;
    virtual void* realloc(void* pointer, std::size_t bytes) = 0;
    virtual void free(void* pointer) = 0;

    virtual void* memcpy(void* destination, const void* source, std::size_t bytes) = 0;
    virtual void* memmove(void* destination, const void* source, std::size_t bytes) = 0;
    virtual void* memset(void* destination, int value, std::size_t bytes) = 0;

    virtual std::size_t strlen(const char* text) = 0;
    virtual std::int32_t strcmp(const char* a, const char* b) = 0;
    virtual char* strcpy(char* destination, const char* source) = 0;

    // One overload per distinct integer type: on LP64 `long` and `int64_t`
    // are the same type, so the widths are spelled with the fundamental types
    // to keep every width callable and no call ambiguous.
    virtual int toString(char* buffer, std::size_t size, const void* pointer) = 0;
    virtual int toString(char* buffer, std::size_t size, unsigned long long value) = 0;
    virtual int toString(char* buffer, std::size_t size, unsigned long value) = 0;
    virtual int toString(char* buffer, std::size_t size, long long value) = 0;
    virtual int toString(char* buffer, std::size_t size, long value) = 0;
    virtual int toString(char* buffer, std::size_t size, unsigned int value) = 0;
    virtual int toString(char* buffer, std::size_t size, int value) = 0;
    virtual int toString(char* buffer, std::size_t size, double value) = 0;

    [[noreturn]] virtual void abort() = 0;
    [[noreturn]] virtual void error(ErrorKind kind, const char* message) = 0;
    virtual void assertTrue(bool condition, const char* message) = 0;
};

class PlatformInterfaceStdLib : public PlatformInterface {
public:
    constexpr PlatformInterfaceStdLib() = default;

    void printMessage(const char* text) override;
    void printErrorMessage(const char* text) override;

    void* malloc(std::size_t bytes) override;
    void* calloc(std::size_t count, std::size_t size) override;
    void* realloc(void* pointer, std::size_t bytes) override;
    void free(void* pointer) override;

    void* memcpy(void* destination, const void* source, std::size_t bytes) override;
    void* memmove(void* destination, const void* source, std::size_t bytes) override;
    void* memset(void* destination, int value, std::size_t bytes) override;

    std::size_t strlen(const char* text) override;
    std::int32_t strcmp(const char* a, const char* b) override;
    char* strcpy(char* destination, const char* source) override;

    int toString(char* buffer, std::size_t size, const void* pointer) override;
    int toString(char* buffer, std::size_t size, unsigned long long value) override;
    int toString(char* buffer, std::size_t size, unsigned long value) override;
    int toString(char* buffer, std::size_t size, long long value) override;
    int toString(char* buffer, std::size_t size, long value) override;
    int toString(char* buffer, std::size_t size, unsigned int value) override;
    int toString(char* buffer, std::size_t size, int value) override;
    int toString(char* buffer, std::size_t size, double value) override;

    [[noreturn]] void abort() override;
    [[noreturn]] void error(ErrorKind kind, const char* message) override;
    void assertTrue(bool condition, const char* message) override;

    // Set by the first list error of the process and never cleared, so a
    // list error is printed at most once per process. Any thread may hit a
    // list error, hence atomic.
    std::atomic<bool> listErrorReported{false};
    // The line of a list error met on a real-time thread, waiting for another
    // thread to print it.
    std::atomic<const char*> pendingListError{nullptr};
};

// The process-wide standard-library services and the pointer through which
// all runtime and patch code reaches them. Both are constant-initialised, so
// they are usable from any static initialiser and to the very end of the
// process.
extern PlatformInterfaceStdLib& platformInterfaceStdLib;
extern PlatformInterface* platformInterface;

// Prints `message` through the platform when no list error has been
// reported yet in this process; later calls print nothing. While a real-time
// scope is open the line is only kept, for printPendingListError on another
// thread.
void reportListError(const char* message);
void printPendingListError();

// Open while a block runs: list errors then print nothing on the spot.
class RealTimeThreadScope {
public:
    RealTimeThreadScope();
    ~RealTimeThreadScope();
    RealTimeThreadScope(const RealTimeThreadScope&) = delete;
    RealTimeThreadScope& operator=(const RealTimeThreadScope&) = delete;
};

} // namespace patchrt
