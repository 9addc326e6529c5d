#pragma once

#include "tests/support/withdrawn_permissions.h"

#include <cstdio>
#include <string>

namespace tromvelix::test {

// Makes a folder refuse new files, renames and deletions while it lives: the folder loses its
// write permission bits, and a root thread gives up the capability to override them
// (CAP_DAC_OVERRIDE) until the lock ends; it can still read everything. Capabilities belong to a
// thread: lock, write and unlock on one thread.
class WriteProtectedFolder : public WithdrawnPermissions {
public:
    explicit WriteProtectedFolder(std::string folderPath)
        : WithdrawnPermissions(std::move(folderPath), 07777 & ~0222u, {dacOverride})
    {
    }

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
};

} // namespace tromvelix::test
