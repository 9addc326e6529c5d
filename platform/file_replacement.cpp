#include "platform/file_replacement.h"

#include <atomic>
#include <random>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// How many names are tried before giving up: a clash means another writer holds that name, and
// a fresh random name practically never clashes twice.
constexpr int attemptsAtAName = 64;

juce::String randomReplacementName()
{
    // The random device differs between processes; the counter between calls of one process.
    static std::atomic<juce::uint32> counter{0};
    thread_local std::mt19937 generator{std::random_device{}()};
    const auto number = (juce::uint32)generator() ^ (counter.fetch_add(1) * 0x9e3779b9u);
    return "." + juce::String::toHexString((juce::int64)number).paddedLeft('0', 8) + ".tmp";
}

#if JUCE_WINDOWS
bool writeAll(HANDLE file, const char* bytes, size_t size)
{
    while (size > 0) {
        const auto chunk = (DWORD)juce::jmin(size, (size_t)(1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool writeTemporary(const juce::File& temporary, const char* bytes, size_t size, bool& created, bool& nameTaken)
{
    const auto file = CreateFileW(temporary.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const auto error = GetLastError();
        nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return false;
    }
    created = true;
    const bool ok = writeAll(file, bytes, size) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    return ok && closed;
}

bool renameOver(const juce::File& temporary, const juce::File& target)
{
    return MoveFileExW(temporary.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeTemporary(const juce::File& temporary)
{
    DeleteFileW(temporary.getFullPathName().toWideCharPointer());
}

void syncFolder(const juce::File&)
{
}
#else
bool writeAll(int file, const char* bytes, size_t size)
{
    while (size > 0) {
        const auto written = ::write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t)written;
    }
    return true;
}

bool writeTemporary(const juce::File& temporary, const char* bytes, size_t size, bool& created, bool& nameTaken)
{
    const auto file = ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        nameTaken = errno == EEXIST;
        return false;
    }
    created = true;
    const bool ok = writeAll(file, bytes, size) && ::fsync(file) == 0;
    const bool closed = ::close(file) == 0;
    return ok && closed;
}

bool renameOver(const juce::File& temporary, const juce::File& target)
{
    return ::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

void removeTemporary(const juce::File& temporary)
{
    ::unlink(temporary.getFullPathName().toRawUTF8());
}

// The rename itself reaches the disk only with its folder; without this a power cut right after a
// save could bring back the old file. Best effort: the new content is already safe either way.
void syncFolder(const juce::File& folder)
{
    const auto handle = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}
#endif
} // namespace

bool replaceFileContent(const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory() || (data == nullptr && size > 0))
        return false;

    const auto folder = target.getParentDirectory();
    const auto* bytes = static_cast<const char*>(data);
    for (int attempt = 0; attempt < attemptsAtAName; ++attempt) {
        const auto temporary = folder.getChildFile(randomReplacementName());
        bool created = false, nameTaken = false;
        if (!writeTemporary(temporary, bytes, size, created, nameTaken)) {
            // A name another writer holds is theirs to remove.
            if (nameTaken)
                continue;
            if (created)
                removeTemporary(temporary);
            return false;
        }
        if (!renameOver(temporary, target)) {
            removeTemporary(temporary);
            return false;
        }
        syncFolder(folder);
        return true;
    }
    return false;
}
