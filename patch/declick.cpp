#include "patch/declick.h"

namespace patchrt {

namespace {

int signOf(double v) { return (v > 0) - (v < 0); }

// One sample of the stage: a jump of the position (a turn, or one sample ahead leaving 0..1)
// restarts a 100-sample linear fade from the last output to the input.

inline double declickSample(double s, double p, DeclickState& state) {
    constexpr double kFadeLength = 100;
    const double d = p - state.lastPosition;
    if (signOf(d) != signOf(state.lastDifference) || p + d > 1 || p + d < 0) {
        state.fadeOffset = state.lastOutput - s;
        state.fadeCountdown = kFadeLength;
    }
    double y = s;
    if (state.fadeCountdown > 0) {
        y = (state.fadeCountdown / kFadeLength) * state.fadeOffset + s;
        state.fadeCountdown -= 1;
    }
    state.lastOutput = y;
    state.lastPosition = p;
    state.lastDifference = d;
    return y;
}

// Both channels following one position: the jump test is the same for both. `write` takes the
// sample index and the two declicked values. While no fade runs a sample needs only the test.
template <class Write>
void declickSharedPosition(const double* in0, const double* in1, const double* position, std::size_t n,
                           DeclickState& state0, DeclickState& state1, Write write) {
    constexpr double kFadeLength = 100;
    DeclickState a = state0, b = state1;
    double p0 = a.lastPosition, d0 = a.lastDifference;
    for (std::size_t k = 0; k < n; ++k) {
        const double p = position[k];
        const double s0 = in0[k];
        const double s1 = in1[k];
        const double d = p - p0;
        if (signOf(d) != signOf(d0) || p + d > 1 || p + d < 0) {
            a.fadeOffset = a.lastOutput - s0;
            a.fadeCountdown = kFadeLength;
            b.fadeOffset = b.lastOutput - s1;
            b.fadeCountdown = kFadeLength;
        }
        double y0 = s0, y1 = s1;
        if (a.fadeCountdown > 0) {
            y0 = (a.fadeCountdown / kFadeLength) * a.fadeOffset + s0;
            a.fadeCountdown -= 1;
        }
        if (b.fadeCountdown > 0) {
            y1 = (b.fadeCountdown / kFadeLength) * b.fadeOffset + s1;
            b.fadeCountdown -= 1;
        }
        a.lastOutput = y0;
        b.lastOutput = y1;
        write(k, y0, y1);
        p0 = p;
        d0 = d;
    }
    a.lastPosition = b.lastPosition = p0;
    a.lastDifference = b.lastDifference = d0;
    state0 = a;
    state1 = b;
}

bool followOnePosition(const DeclickState& a, const DeclickState& b) {
    return a.lastPosition == b.lastPosition && a.lastDifference == b.lastDifference;
}

} // namespace

void declickChannels(const double* in0, const double* in1, const double* position, double* out0,
                     double* out1, std::size_t n, DeclickState& state0, DeclickState& state1) {
    if (followOnePosition(state0, state1)) {
        declickSharedPosition(in0, in1, position, n, state0, state1, [=](std::size_t k, double y0, double y1) {
            out0[k] = y0;
            out1[k] = y1;
        });
        return;
    }
    // Channels that have not followed the same positions decide their jumps apart.
    DeclickState a = state0, b = state1;
    for (std::size_t k = 0; k < n; ++k) {
        const double p = position[k];
        const double s0 = in0[k];
        const double s1 = in1[k];
        out0[k] = declickSample(s0, p, a);
        out1[k] = declickSample(s1, p, b);
    }
    state0 = a;
    state1 = b;
}

bool declickChannelsScaled(const double* in0, const double* in1, const double* position, double* out0,
                           double* out1, std::size_t n, DeclickState& state0, DeclickState& state1, double gain0,
                           double gain1) {
    if (!followOnePosition(state0, state1))
        return false;
    declickSharedPosition(in0, in1, position, n, state0, state1, [=](std::size_t k, double y0, double y1) {
        out0[k] = y0 * gain0;
        out1[k] = y1 * gain1;
    });
    return true;
}

void declickChannel(const double* in, const double* position, double* out, std::size_t n,
                    DeclickState& state) {
    DeclickState local = state;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = declickSample(in[k], position[k], local);
    state = local;
}

} // namespace patchrt
