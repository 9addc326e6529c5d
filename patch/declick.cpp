#include "patch/declick.h"

namespace patchrt {

namespace {
int signOf(double v) { return (v > 0) - (v < 0); }
} // namespace

void declickChannel(const double* in, const double* position, double* out, std::size_t n,
                    DeclickState& state) {
    constexpr double kFadeLength = 100;
    for (std::size_t k = 0; k < n; ++k) {
        const double s = in[k];
        const double p = position[k];
        const double d = p - state.lastPosition;
        const bool jump = signOf(d) != signOf(state.lastDifference) || p + d > 1 || p + d < 0;
        if (jump) {
            state.fadeOffset = state.lastOutput - s;
            state.fadeCountdown = kFadeLength;
        }
        double y = s;
        if (state.fadeCountdown > 0) {
            y = (state.fadeCountdown / kFadeLength) * state.fadeOffset + s;
            state.fadeCountdown -= 1;
        }
        out[k] = y;
        state.lastOutput = y;
        state.lastPosition = p;
        state.lastDifference = d;
    }
}

} // namespace patchrt
