/*
 * Reads one channel at a fractional index by four-point Lagrange cubic interpolation over frames i
 * .. i + 3, so x = 0 returns frame i + 1 exactly.
 */
#include "patch/sound/cubic_interpolation.h"

namespace patchrt {

double interpolateCubic(const SampleView& view, std::uint64_t channel, double readIndex)
{
    const std::uint64_t length = view.frames;
    const std::uint64_t i = static_cast<std::uint64_t>(readIndex);
    const double x = readIndex - static_cast<double>(i);

    // Away from the end no index needs wrapping; the division stays off the common path.
    const bool wraps = i + 3 >= length;
    auto frame = [&](std::uint64_t k) -> double {
        // Only reads that reach the last frames wrap.
        const std::uint64_t f = wraps ? (i + k) % length : i + k;
        return static_cast<double>(view.samples[f * view.channels + channel]);
    };

    // The four weights always sum to 1.
    const double w0 = -0.1666667 * x * (1 - x) * (2 - x);
    const double w1 = 0.5 * (x + 1) * (1 - x) * (2 - x);
    const double w2 = 0.5 * (x + 1) * x * (2 - x);
    const double w3 = -0.1666667 * (x + 1) * x * (1 - x);
    return w0 * frame(0) + w1 * frame(1) + w2 * frame(2) + w3 * frame(3);
}

} // namespace patchrt
