#pragma once

#include "tests/support/dropped_capabilities.h"

#include <cstdio>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tromvelix::test {

// Makes a folder refuse new files, renames and deletions while it lives: the folder loses its
// write permission bits. Tests run as root on CI, and root ignores permission bits, so a root thread
// also gives up the capability to override them (CAP_DAC_OVERRIDE) until the lock ends; it stays
// the folder's owner and can still read everything. Capabilities belong to a thread: lock, write
// and unlock on one thread, and expect other threads to keep root's rights.
class WriteProtectedFolder {
public:
    explicit WriteProtectedFolder(std::string folderPath) : path(std::move(folderPath))
    {
#if !defined(_WIN32)
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return;
        mode = info.st_mode & 07777;
        changedMode = ::chmod(path.c_str(), mode & ~mode_t(0222)) == 0;
#endif
#if defined(__linux__)
        withoutOverride = std::make_unique<DroppedCapabilities>(std::initializer_list<int>{CAP_DAC_OVERRIDE});
#endif
    }

    ~WriteProtectedFolder()
    {
        withoutOverride.reset();
#if !defined(_WIN32)
        if (changedMode)
            ::chmod(path.c_str(), mode);
#endif
    }

    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;

    // Whether a new file in the folder is refused right now, on this thread.
    bool refusesWrites() const
    {
#if defined(_WIN32)
        return false;
#else
        const auto probe = path + "/.write-probe";
        if (std::FILE* file = std::fopen(probe.c_str(), "wb")) {
            std::fclose(file);
            std::remove(probe.c_str());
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
