#pragma once

#include <initializer_list>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tromvelix::test {

// The capabilities tests give up, named on every system (they are dropped on Linux only).
#if defined(__linux__)
inline constexpr int dacOverride = CAP_DAC_OVERRIDE;
inline constexpr int dacReadSearch = CAP_DAC_READ_SEARCH;
#else
inline constexpr int dacOverride = 0;
inline constexpr int dacReadSearch = 0;
#endif

// Tests run as root on CI, and root reads and writes past permission bits. While this lives, a
// root thread gives up the named capabilities (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, ...) from
// its effective set and takes them back at the end; it stays the owner of what it made.
// Capabilities belong to a thread: drop, act and restore on one thread, and expect other threads
// to keep root's rights. Does nothing for another user or on another system.
class DroppedCapabilities {
public:
    explicit DroppedCapabilities(std::initializer_list<int> capabilities)
    {
#if defined(__linux__)
        if (::geteuid() != 0 || !readCapabilities(saved))
            return;
        auto reduced = saved;
        for (const int capability : capabilities)
            reduced.data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        dropped = writeCapabilities(reduced);
#else
        (void)capabilities;
#endif
    }

    ~DroppedCapabilities()
    {
#if defined(__linux__)
        if (dropped)
            writeCapabilities(saved);
#endif
    }

    DroppedCapabilities(const DroppedCapabilities&) = delete;
    DroppedCapabilities& operator=(const DroppedCapabilities&) = delete;

private:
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

    Capabilities saved{};
    bool dropped = false;
#endif
};

} // namespace tromvelix::test
