#pragma once

#include "tests/support/dropped_capabilities.h"

#include <initializer_list>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tromvelix::test {

// Takes permission bits away from a file or folder while it lives and gives them back at the end.
// Tests run as root on CI, and root ignores permission bits, so a root thread also gives up the
// capabilities that reach past them until the end; it stays the owner of the path. Capabilities
// belong to a thread: withdraw, act and restore on one thread, and expect other threads to keep
// root's rights.
class WithdrawnPermissions {
public:
    // `kept` masks the path's permission bits; `capabilities` are the ones a root thread gives up.
    WithdrawnPermissions(std::string targetPath, unsigned kept, std::initializer_list<int> capabilities)
        : path(std::move(targetPath))
    {
#if !defined(_WIN32)
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return;
        mode = info.st_mode & 07777;
        changedMode = ::chmod(path.c_str(), mode & static_cast<mode_t>(kept)) == 0;
#else
        (void)kept;
#endif
#if defined(__linux__)
        withoutOverride = std::make_unique<DroppedCapabilities>(capabilities);
#else
        (void)capabilities;
#endif
    }

    ~WithdrawnPermissions()
    {
        withoutOverride.reset();
#if !defined(_WIN32)
        if (changedMode)
            ::chmod(path.c_str(), mode);
#endif
    }

    WithdrawnPermissions(const WithdrawnPermissions&) = delete;
    WithdrawnPermissions& operator=(const WithdrawnPermissions&) = delete;

protected:
    const std::string path;

private:
    std::unique_ptr<DroppedCapabilities> withoutOverride;
#if !defined(_WIN32)
    mode_t mode = 0;
    bool changedMode = false;
#endif
};

} // namespace tromvelix::test
