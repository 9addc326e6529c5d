#include "patch/sound/level_meter.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PATCHRT_METER_SSE2 1
#endif

namespace patchrt {

void LevelMeter::prepare(double sampleRate)
{
    // A rate that is not a number, or one too large for the counter, must not reach the
    // integer conversion (undefined there).
    constexpr double kLongestInterval = 1e15;
    const double samples = sampleRate * 50 * 0.001;
    interval_ = std::isnan(samples)
                    ? 0
                    : static_cast<std::int64_t>(std::fmax(-kLongestInterval, std::fmin(samples, kLongestInterval)));
    countdown_ = interval_;
}

bool LevelMeter::processBlock(const double* left, const double* right, std::size_t n)
{
    constexpr double kMix = 0.5;
    double peak = peak_;
    std::size_t k = 0;
#if PATCHRT_METER_SSE2
    // Two samples at a time. max(a, peak) keeps peak unless a is larger, as the scalar test does
    // (a NaN never wins), so the running maximum comes out the same in either order.
    if (n >= 2) {
        const __m128d mix = _mm_set1_pd(kMix);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        __m128d lanes = _mm_set1_pd(peak);
        for (; k + 2 <= n; k += 2) {
            const __m128d l = _mm_loadu_pd(left + k);
            const __m128d r = _mm_loadu_pd(right + k);
            const __m128d mono = _mm_add_pd(l, _mm_mul_pd(_mm_sub_pd(r, l), mix));
            lanes = _mm_max_pd(_mm_and_pd(mono, magnitude), lanes);
        }
        const double low = _mm_cvtsd_f64(lanes);
        const double high = _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes));
        peak = high > low ? high : low;
    }
#endif
    for (; k < n; ++k) {
        const double mono = left[k] + (right[k] - left[k]) * kMix;
        const double a = std::fabs(mono);
        if (a > peak)
            peak = a;
    }
    peak_ = peak;
    return countBlock(n);
}

bool LevelMeter::report()
{
    reportValue_ = peak_;
    peak_ = 0;
    countdown_ = interval_;
    return true;
}

double LevelMeter::applyReport(double value)
{
    double scaled = 0;
    if (value > 0) {
        scaled = std::pow(value, 0.2);
        if (!std::isfinite(scaled))
            scaled = 0;
    }
    const double slide = scaled > level_ ? 1.0 : 1.0 / 10.0;
    level_ = level_ + (scaled - level_) * slide;
    return level_;
}

} // namespace patchrt
