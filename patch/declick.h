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

// Both channels of a player in one pass over their shared position signal; each channel's
// result is exactly what declickChannel gives it.
void declickChannels(const double* in0, const double* in1, const double* position, double* out0,
                     double* out1, std::size_t n, DeclickState& state0, DeclickState& state1);

// declickChannels followed by constant gains (out0 = declicked channel 0 x gain0, and so on), in
// one pass. Only for channels that follow one position (the usual case); returns false and does
// nothing otherwise, leaving the caller to run the two steps apart.
bool declickChannelsScaled(const double* in0, const double* in1, const double* position, double* out0,
                           double* out1, std::size_t n, DeclickState& state0, DeclickState& state1, double gain0,
                           double gain1);

} // namespace patchrt
