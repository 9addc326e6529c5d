#pragma once

#include "patch/sound/sample_view.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PATCHRT_CUBIC_SSE2 1
#endif

namespace patchrt {

// Four-frame cubic read of one channel at a fractional read index, evaluated between frames
// i + 1 and i + 2 (one frame later than a direct read). Frame indices wrap modulo the frame
// count, so a sample shorter than four frames never reads outside its buffer.
// The view must hold at least one frame and channel < channels.
double interpolateCubic(const SampleView& view, std::uint64_t channel, double readIndex);

// The same read for the first `count` channels (1 or 2) at once, sharing the weights.
inline void interpolateCubicChannels(const SampleView& view, std::uint64_t count, double readIndex, double* out)
{
    const std::uint64_t length = view.frames;
    const std::uint64_t i = static_cast<std::uint64_t>(readIndex);
    const double x = readIndex - static_cast<double>(i);
    const double w0 = -0.1666667 * x * (1 - x) * (2 - x);
    const double w1 = 0.5 * (x + 1) * (1 - x) * (2 - x);
    const double w2 = 0.5 * (x + 1) * x * (2 - x);
    const double w3 = -0.1666667 * (x + 1) * x * (1 - x);
    std::uint64_t f[4] = {i, i + 1, i + 2, i + 3};
    if (i + 3 >= length)
        for (auto& index : f)
            index %= length;
    const std::uint64_t stride = view.channels;
    const float* s = view.samples;
#if PATCHRT_CUBIC_SSE2
    if (count == 2) {
        // Both channels side by side, each lane taking the scalar sum's operations in its order.
        auto frame = [&](std::uint64_t index) {
            return _mm_cvtps_pd(
                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + index * stride))));
        };
        __m128d sum = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(w0), frame(f[0])), _mm_mul_pd(_mm_set1_pd(w1), frame(f[1])));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(w2), frame(f[2])));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(w3), frame(f[3])));
        _mm_storeu_pd(out, sum);
        return;
    }
#endif
    for (std::uint64_t j = 0; j < count; ++j)
        out[j] = w0 * static_cast<double>(s[f[0] * stride + j]) + w1 * static_cast<double>(s[f[1] * stride + j]) +
                 w2 * static_cast<double>(s[f[2] * stride + j]) + w3 * static_cast<double>(s[f[3] * stride + j]);
}

} // namespace patchrt
