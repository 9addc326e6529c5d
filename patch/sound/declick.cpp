#include "patch/sound/declick.h"

namespace patchrt {

namespace {

int signOf(double v)
{
    return (v > 0) - (v < 0);
}

// One sample of the stage: a jump of the position (a turn, or one sample ahead leaving 0..1)
// restarts a 100-sample linear fade from the last output to the input.

inline double declickSample(double s, double p, DeclickState& state)
{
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

// `write` takes the sample index and the two declicked values.
template <class Write>
void declickSharedPosition(const double* in0, const double* in1, const double* position, std::size_t n,
                           DeclickState& state0, DeclickState& state1, Write write)
{
    SharedPositionDeclick declick(state0, state1);
    for (std::size_t k = 0; k < n; ++k) {
        double y0, y1;
        declick.step(in0[k], in1[k], position[k], y0, y1);
        write(k, y0, y1);
    }
    declick.store(state0, state1);
}

} // namespace

void declickChannels(const double* in0, const double* in1, const double* position, double* out0, double* out1,
                     std::size_t n, DeclickState& state0, DeclickState& state1)
{
    if (SharedPositionDeclick::applies(state0, state1)) {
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

bool declickChannelsScaled(const double* in0, const double* in1, const double* position, double* out0, double* out1,
                           std::size_t n, DeclickState& state0, DeclickState& state1, double gain0, double gain1)
{
    if (!SharedPositionDeclick::applies(state0, state1))
        return false;
    declickSharedPosition(in0, in1, position, n, state0, state1, [=](std::size_t k, double y0, double y1) {
        out0[k] = y0 * gain0;
        out1[k] = y1 * gain1;
    });
    return true;
}

void declickChannel(const double* in, const double* position, double* out, std::size_t n, DeclickState& state)
{
    DeclickState local = state;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = declickSample(in[k], position[k], local);
    state = local;
}

} // namespace patchrt
