#pragma once

#include <array>

namespace patchrt {

// The five coefficients of one biquad section, in the order the filter steps hand them on.
using BiquadCoefficients = std::array<double, 5>;

inline BiquadCoefficients makeBiquadCoefficients(double c0, double c1, double c2, double c3, double c4)
{
    return {c0, c1, c2, c3, c4};
}

} // namespace patchrt
