#pragma once

#include <cstdio>
#include <string>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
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
        if (::geteuid() == 0 && readCapabilities(savedCapabilities)) {
            auto reduced = savedCapabilities;
            reduced.data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
            droppedCapability = writeCapabilities(reduced);
        }
#endif
    }

    ~WriteProtectedFolder()
    {
#if defined(__linux__)
        if (droppedCapability)
            writeCapabilities(savedCapabilities);
#endif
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
#if defined(__linux__)
    struct Capabilities {
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
    };

    static bool readCapabilities(Capabilities& data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data.data) == 0;
    }

    static bool writeCapabilities(const Capabilities& data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data.data) == 0;
    }

    Capabilities savedCapabilities{};
    bool droppedCapability = false;
#endif
#if !defined(_WIN32)
    mode_t mode = 0;
    bool changedMode = false;
#endif
};

} // namespace tromvelix::test
