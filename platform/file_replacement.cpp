#include "platform/file_replacement.h"

#include <atomic>
#include <random>
#include <string>
#include <vector>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// What a path names, the path itself and not where a link there leads, as far as a save cares.
enum class Kind { nothing, regularFile, folder, characterDevice, blockDevice, fifo, socket, symbolicLink, other };

const char* describe(Kind kind)
{
    switch (kind) {
    case Kind::folder:
        return "a folder";
    case Kind::characterDevice:
        return "a character device";
    case Kind::blockDevice:
        return "a block device";
    case Kind::fifo:
        return "a FIFO";
    case Kind::socket:
        return "a socket";
    case Kind::symbolicLink:
        return "a symbolic link";
    case Kind::nothing:
    case Kind::regularFile:
    case Kind::other:
        break;
    }
    return "something else";
}

// How many names are tried before giving up: a clash means another writer holds that name, and
// a fresh random name practically never clashes twice.
constexpr int attemptsAtAName = 64;

// How many names a file moved aside tries; each taken one is a file the user has not cleared yet.
constexpr int namesAside = 1000;

enum class Move { moved, nameTaken, failed };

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

// Windows replaces a link itself and gives the new file the folder's inherited access, as every
// program saving there does.
struct KeptAccess {};

bool finalTarget(const juce::String& path, juce::String& target)
{
    target = path;
    return true;
}

// A path in a Windows folder names a file, a folder or nothing; devices and pipes live in
// namespaces of their own that no path of the plug-in's data folders reaches. Anything that cannot
// be looked at counts as nothing: the save then fails on its own.
Kind kindAt(const juce::String& path)
{
    const auto attributes = GetFileAttributesW(path.toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::nothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::folder : Kind::regularFile;
}

KeptAccess accessOf(const juce::String&)
{
    return {};
}

bool writeTemporary(const juce::String& temporary, const char* bytes, size_t size, const KeptAccess&, bool& created,
                    bool& nameTaken)
{
    const auto file = CreateFileW(temporary.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool renameOver(const juce::String& temporary, const juce::String& target)
{
    return MoveFileExW(temporary.toWideCharPointer(), target.toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

Move renameWithoutReplacing(const juce::String& from, const juce::String& to)
{
    if (MoveFileExW(from.toWideCharPointer(), to.toWideCharPointer(), MOVEFILE_WRITE_THROUGH) != 0)
        return Move::moved;
    const auto error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Move::nameTaken : Move::failed;
}

void removeTemporary(const juce::String& temporary)
{
    DeleteFileW(temporary.toWideCharPointer());
}

void syncFolder(const juce::String&)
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

// The kernel gives up on a path after as many links.
constexpr int maxLinksFollowed = 40;

// The file a save replaces: the path itself, or the end of the chain of symbolic links it starts,
// each link's relative content taken from the link's own folder. Renaming onto the link would
// turn it into a plain file and leave the file it leads to (in a synced folder, say) as it was.
// The chain is followed at every save, so a link pointed elsewhere meanwhile is honoured. False
// for a chain that loops or cannot be read.
bool finalTarget(const juce::String& path, juce::String& target)
{
    std::string current = path.toStdString();
    for (int followed = 0; followed <= maxLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = juce::String::fromUTF8(current.c_str(), (int)current.size());
            return true;
        }
        std::vector<char> content(4096);
        for (;;) {
            const auto length = ::readlink(current.c_str(), content.data(), content.size());
            if (length < 0)
                return false;
            if ((size_t)length < content.size()) {
                content.resize((size_t)length);
                break;
            }
            content.resize(content.size() * 2);
        }
        const std::string next(content.begin(), content.end());
        // ".." in a relative link counts from the link's real folder; the kernel resolves it
        // when the path is used, where a textual clean-up could land elsewhere.
        current = !next.empty() && next[0] == '/' ? next : current.substr(0, current.rfind('/') + 1) + next;
    }
    return false;
}

// Anything that cannot be looked at counts as nothing: the save then fails on its own.
Kind kindAt(const juce::String& path)
{
    struct stat status {};
    if (::lstat(path.toRawUTF8(), &status) != 0)
        return Kind::nothing;
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return Kind::regularFile;
    case S_IFDIR:
        return Kind::folder;
    case S_IFCHR:
        return Kind::characterDevice;
    case S_IFBLK:
        return Kind::blockDevice;
    case S_IFIFO:
        return Kind::fifo;
    case S_IFSOCK:
        return Kind::socket;
    case S_IFLNK:
        return Kind::symbolicLink;
    default:
        return Kind::other;
    }
}

// What a replacement takes over from the regular file it replaces, so that a file the user made
// private stays private.
struct KeptAccess {
    bool fromOldFile = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

KeptAccess accessOf(const juce::String& target)
{
    struct stat status {};
    if (::stat(target.toRawUTF8(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {true, status.st_mode & 07777, status.st_uid, status.st_gid};
}

// Best effort: only root may give a file away, and only a member of a group may give it that
// group. The owner and group go first because a change of owner clears the set-id bits.
void takeAccess(int file, const KeptAccess& access)
{
    struct stat status {};
    if (::fstat(file, &status) == 0 && (status.st_uid != access.owner || status.st_gid != access.group))
        if (::fchown(file, access.owner, access.group) != 0)
            (void)::fchown(file, (uid_t)-1, access.group);
    (void)::fchmod(file, access.mode);
}

bool writeTemporary(const juce::String& temporary, const char* bytes, size_t size, const KeptAccess& access,
                    bool& created, bool& nameTaken)
{
    // Private until it has the old file's access, so no one else opens it in between; a new file
    // takes the usual mode under the process's umask.
    const auto file =
        ::open(temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, access.fromOldFile ? 0600 : 0666);
    if (file < 0) {
        nameTaken = errno == EEXIST;
        return false;
    }
    created = true;
    if (access.fromOldFile)
        takeAccess(file, access);
    const bool ok = writeAll(file, bytes, size) && ::fsync(file) == 0;
    const bool closed = ::close(file) == 0;
    return ok && closed;
}

bool renameOver(const juce::String& temporary, const juce::String& target)
{
    return ::rename(temporary.toRawUTF8(), target.toRawUTF8()) == 0;
}

Move renameWithoutReplacing(const juce::String& from, const juce::String& to)
{
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    if (errno == EEXIST)
        return Move::nameTaken;
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;
#endif
    // Where the flag is refused (some file systems, older kernels), a second name made with
    // link(), which never replaces anything either, then the first one removed.
    if (::link(from.toRawUTF8(), to.toRawUTF8()) != 0)
        return errno == EEXIST ? Move::nameTaken : Move::failed;
    if (::unlink(from.toRawUTF8()) != 0) {
        ::unlink(to.toRawUTF8());
        return Move::failed;
    }
    return Move::moved;
}

void removeTemporary(const juce::String& temporary)
{
    ::unlink(temporary.toRawUTF8());
}

// The rename itself reaches the disk only with its folder; without this a power cut right after a
// save could bring back the old file. Best effort: the new content is already safe either way.
void syncFolder(const juce::String& folder)
{
    const auto handle = ::open(folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}
#endif

juce::String folderOf(const juce::String& path)
{
    return path.substring(0, path.lastIndexOfChar(juce::File::getSeparatorChar()) + 1);
}

// Why a save to `named`, whose chain of links ends at `end`, must leave it alone; empty when the
// end is a regular file or nothing.
juce::String refusalAt(const juce::String& named, const juce::String& end)
{
    const auto kind = kindAt(end);
    if (kind == Kind::nothing || kind == Kind::regularFile)
        return {};
    const auto what = juce::String(describe(kind)) + ", not a regular file";
    if (end == named)
        return named + " is " + what;
    return named + " leads by symbolic links to " + end + ", which is " + what;
}

// Checked before anything is written and again right before the rename, so that a device, a FIFO
// or a folder put at the end meanwhile is not replaced either.
bool refusedAt(const juce::String& named, const juce::String& end)
{
    const auto refusal = refusalAt(named, end);
    if (refusal.isEmpty())
        return false;
    juce::Logger::writeToLog("Not saved: " + refusal);
    return true;
}
} // namespace

juce::String replacementRefusal(const juce::File& target)
{
    juce::String end;
    if (target == juce::File() || !finalTarget(target.getFullPathName(), end))
        return {};
    return refusalAt(target.getFullPathName(), end);
}

bool replaceFileContent(const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || (data == nullptr && size > 0))
        return false;

    // Paths stay text from here on: the framework's File would tidy a link's ".." away.
    const auto named = target.getFullPathName();
    juce::String path;
    if (!finalTarget(named, path) || refusedAt(named, path))
        return false;
    const auto folder = folderOf(path);
    const auto access = accessOf(path);

    const auto* bytes = static_cast<const char*>(data);
    for (int attempt = 0; attempt < attemptsAtAName; ++attempt) {
        const auto temporary = folder + randomReplacementName();
        bool created = false, nameTaken = false;
        if (!writeTemporary(temporary, bytes, size, access, created, nameTaken)) {
            // A name another writer holds is theirs to remove.
            if (nameTaken)
                continue;
            if (created)
                removeTemporary(temporary);
            return false;
        }
        if (refusedAt(named, path) || !renameOver(temporary, path)) {
            removeTemporary(temporary);
            return false;
        }
        syncFolder(folder);
        return true;
    }
    return false;
}

bool moveFileAsideWithoutReplacing(const juce::File& file, const std::function<juce::String(int)>& nameNumbered)
{
    juce::String path;
    if (file == juce::File() || !finalTarget(file.getFullPathName(), path) || kindAt(path) != Kind::regularFile)
        return false;
    const auto folder = folderOf(path);
    for (int number = 1; number <= namesAside; ++number) {
        switch (renameWithoutReplacing(path, folder + nameNumbered(number))) {
        case Move::moved:
            syncFolder(folder);
            return true;
        case Move::nameTaken:
            continue;
        case Move::failed:
            return false;
        }
    }
    return false;
}
