#pragma once

#include "tests/support/withdrawn_permissions.h"

#include <cstdio>
#include <string>

namespace tromvelix::test {

// Makes a file refuse to be opened while it lives, as one does that another program holds or that
// a process short of file handles meets: the file loses every permission bit, and a root thread
// gives up the capabilities that read and write past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// until it ends. Its folder stays as it was, so a new file beside it or a rename onto it still
// works. Capabilities belong to a thread: open, save and end on one thread.
class UnreadableFile : public WithdrawnPermissions {
public:
    explicit UnreadableFile(std::string filePath)
        : WithdrawnPermissions(std::move(filePath), 0, {dacOverride, dacReadSearch})
    {
    }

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
};

} // namespace tromvelix::test
