#pragma once

#include <cstdint>

namespace patchrt {

using MessageTag = std::uint32_t;

// h = c + h * 65599 over the name's bytes, each byte taken as a signed char,
// wrapping at 32 bits. Usable at compile time, so a literal's tag costs nothing
// at run time and still equals the run-time hash of the same text.
constexpr MessageTag messageTagHash(const char* name)
{
    MessageTag hash = 0;
    if (name == nullptr)
        return hash;
    for (const char* p = name; *p != '\0'; ++p) {
        const auto byte = static_cast<std::int32_t>(static_cast<signed char>(*p));
        hash = static_cast<MessageTag>(byte) + hash * 65599u;
    }
    return hash;
}

} // namespace patchrt
