#pragma once

#include <cmath>

namespace patchrt {

// Nearest whole number, halves away from zero. Deliberately not rint/nearbyint/lrint:
// those round halves to even under the default rounding mode, which would move
// events and stepped values by one at every exact half.
inline double roundToNearest(double x)
{
    if (x >= 0) {
        const double c = std::ceil(x);
        return (c - x > 0.5) ? c - 1 : c;
    }
    const double c = std::ceil(-x);
    return (c + x > 0.5) ? -(c - 1) : -c;
}

} // namespace patchrt
