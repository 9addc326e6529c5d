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

// Both channels of a player following one position, one sample at a time: the jump test is
// the same for both; while no fade runs a sample needs only the test. Works on copies of the
// states, written back by store().
class SharedPositionDeclick {
public:
    SharedPositionDeclick(const DeclickState& left, const DeclickState& right)
        : a_(left),
          b_(right),
          p0_(left.lastPosition),
          d0_(left.lastDifference)
    {
    }

    // Both channels can share the test when they have followed the same positions.
    static bool applies(const DeclickState& left, const DeclickState& right)
    {
        return left.lastPosition == right.lastPosition && left.lastDifference == right.lastDifference;
    }

    void step(double s0, double s1, double p, double& y0, double& y1)
    {
        constexpr double kFadeLength = 100;
        const double d = p - p0_;
        if (sign(d) != sign(d0_) || p + d > 1 || p + d < 0) {
            a_.fadeOffset = a_.lastOutput - s0;
            a_.fadeCountdown = kFadeLength;
            b_.fadeOffset = b_.lastOutput - s1;
            b_.fadeCountdown = kFadeLength;
        }
        y0 = s0;
        y1 = s1;
        if (a_.fadeCountdown > 0) {
            y0 = (a_.fadeCountdown / kFadeLength) * a_.fadeOffset + s0;
            a_.fadeCountdown -= 1;
        }
        if (b_.fadeCountdown > 0) {
            y1 = (b_.fadeCountdown / kFadeLength) * b_.fadeOffset + s1;
            b_.fadeCountdown -= 1;
        }
        a_.lastOutput = y0;
        b_.lastOutput = y1;
        p0_ = p;
        d0_ = d;
    }

    void store(DeclickState& left, DeclickState& right)
    {
        a_.lastPosition = b_.lastPosition = p0_;
        a_.lastDifference = b_.lastDifference = d0_;
        left = a_;
        right = b_;
    }

private:
    static int sign(double v) { return (v > 0) - (v < 0); }

    DeclickState a_, b_;
    double p0_, d0_;
};

// Smooths every jump of the play position (start, stop, restart, end of sample): the step between
// the last output and the new input fades out linearly over 100 samples. in and out may alias.
void declickChannel(const double* in, const double* position, double* out, std::size_t n, DeclickState& state);

// Both channels of a player in one pass over their shared position signal; each channel's
// result is exactly what declickChannel gives it.
void declickChannels(const double* in0, const double* in1, const double* position, double* out0, double* out1,
                     std::size_t n, DeclickState& state0, DeclickState& state1);

// declickChannels followed by constant gains (out0 = declicked channel 0 x gain0, and so on), in
// one pass. Only for channels that follow one position (the usual case); returns false and does
// nothing otherwise, leaving the caller to run the two steps apart.
bool declickChannelsScaled(const double* in0, const double* in1, const double* position, double* out0, double* out1,
                           std::size_t n, DeclickState& state0, DeclickState& state1, double gain0, double gain1);

} // namespace patchrt
