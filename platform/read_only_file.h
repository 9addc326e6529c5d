#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// A file opened for reading only, and only when it is a regular file. Opening never waits: a FIFO,
// a device or a socket that stands where the plug-in expects one of its files is refused at once,
// where an ordinary open would block the opening thread until some other process writes to it.
// Reads name their position and never go past the size the file had when it was opened. Any
// thread; each object is used by one thread at a time.
class ReadOnlyFile {
public:
    // Nothing when the path names no regular file or it cannot be opened.
    static std::unique_ptr<ReadOnlyFile> openRegular(const juce::File& file);

    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The file's size when it was opened.
    std::uint64_t getSize() const { return size; }

    // Reads up to `count` bytes from `position` into `destination`: the number read, fewer only
    // where the file ends, or -1 when reading fails.
    std::int64_t readAt(std::uint64_t position, void* destination, std::size_t count);

private:
    struct Handle;
    ReadOnlyFile(std::unique_ptr<Handle> handle, std::uint64_t size);

    std::unique_ptr<Handle> handle;
    std::uint64_t size;
};
