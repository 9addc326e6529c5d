#pragma once

#include <cstddef>

namespace patchrt {

// Memory of one channel's declick stage.
struct DeclickState {
    double lastPosition = 0;
    double lastDifference = 0;
    double lastOutput = 0;
    double fadeOffset = 0;
    double fadeCountdown = 0;
};

// Smooths every jump of the play position (start, stop, restart, end of sample): the step between
// the last output and the new input fades out linearly over 100 samples. in and out may alias.
void declickChannel(const double* in, const double* position, double* out, std::size_t n,
                    DeclickState& state);

} // namespace patchrt
