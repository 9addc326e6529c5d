#pragma once

#include <cmath>
#include <cstdint>

namespace patchrt {

// A number from a message used as a list index: truncated towards zero, and anything negative,
// not a number or beyond the unsigned range mapped to an index past every list's end. A plain
// cast of such values is undefined; this way they take the list's out-of-range path instead.
inline std::uint64_t toListIndex(double x)
{
    const double t = std::trunc(x);
    if (!(t >= 0) || t >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(t);
}

} // namespace patchrt
