#pragma once

#include "tests/support/dropped_capabilities.h"

#include <cstdio>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tromvelix::test {

// Makes a file refuse to be opened while it lives, as one does that another program holds or that
// a process short of file handles meets: the file loses every permission bit, and a root thread
// gives up the capabilities that read and write past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// until it ends. Its folder stays as it was, so a new file beside it or a rename onto it still
// works. Capabilities belong to a thread: open, save and end on one thread.
class UnreadableFile {
public:
    explicit UnreadableFile(std::string filePath) : path(std::move(filePath))
    {
#if !defined(_WIN32)
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return;
        mode = info.st_mode & 07777;
        changedMode = ::chmod(path.c_str(), 0) == 0;
#endif
#if defined(__linux__)
        withoutOverride =
            std::make_unique<DroppedCapabilities>(std::initializer_list<int>{CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
#endif
    }

    ~UnreadableFile()
    {
        withoutOverride.reset();
#if !defined(_WIN32)
        if (changedMode)
            ::chmod(path.c_str(), mode);
#endif
    }

    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Whether opening the file fails right now, on this thread.
    bool refusesReads() const
    {
#if defined(_WIN32)
        return false;
#else
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
            return false;
        }
        return true;
#endif
    }

private:
    std::string path;
    std::unique_ptr<DroppedCapabilities> withoutOverride;
#if !defined(_WIN32)
    mode_t mode = 0;
    bool changedMode = false;
#endif
};

} // namespace tromvelix::test
