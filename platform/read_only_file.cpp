#include "platform/read_only_file.h"

#include <algorithm>
#include <limits>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if JUCE_WINDOWS

struct ReadOnlyFile::Handle {
    explicit Handle(HANDLE h) : file(h) {}
    ~Handle() { CloseHandle(file); }
    HANDLE file;
};

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::openRegular(const juce::File& file)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; a device name or a pipe does
    // open without waiting, and GetFileType tells it from a file on disk.
    const HANDLE h = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    auto handle = std::make_unique<Handle>(h);

    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER fileSize{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(h, &fileSize) ||
        fileSize.QuadPart < 0)
        return nullptr;

    return std::unique_ptr<ReadOnlyFile>(
        new ReadOnlyFile(std::move(handle), static_cast<std::uint64_t>(fileSize.QuadPart)));
}

std::int64_t ReadOnlyFile::readAt(std::uint64_t position, void* destination, std::size_t count)
{
    if (position >= size)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - position));

    std::size_t done = 0;
    while (done < count) {
        const auto at = position + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xffffffffu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const auto step = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle->file, static_cast<char*>(destination) + done, step, &got, &where))
            return GetLastError() == ERROR_HANDLE_EOF ? static_cast<std::int64_t>(done) : -1;
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

#else

struct ReadOnlyFile::Handle {
    explicit Handle(int fd) : descriptor(fd) {}
    ~Handle() { ::close(descriptor); }
    int descriptor;
};

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::openRegular(const juce::File& file)
{
    // O_NONBLOCK makes the open of a FIFO without a writer return at once instead of waiting for
    // one; fstat on the open descriptor then sees what was really opened, with no window for the
    // path to change in between.
    int fd = -1;
    do
        fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    auto handle = std::make_unique<Handle>(fd);

    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
        return nullptr;

    // A regular file reads the same either way; cleared so that no read ever reports EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return nullptr;

    return std::unique_ptr<ReadOnlyFile>(
        new ReadOnlyFile(std::move(handle), static_cast<std::uint64_t>(status.st_size)));
}

std::int64_t ReadOnlyFile::readAt(std::uint64_t position, void* destination, std::size_t count)
{
    if (position >= size)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - position));

    std::size_t done = 0;
    while (done < count) {
        const auto step =
            std::min<std::size_t>(count - done, static_cast<std::size_t>(std::numeric_limits<ssize_t>::max()));
        const auto got = ::pread(handle->descriptor, static_cast<char*>(destination) + done, step,
                                 static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

#endif

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Handle> h, std::uint64_t fileSize) : handle(std::move(h)), size(fileSize)
{
}

ReadOnlyFile::~ReadOnlyFile() = default;
