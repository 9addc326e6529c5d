#include "patch/filter_section.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace patchrt {

namespace {

// std::ceil for the countdown (whole numbers in practice) without a library call per block: the
// baseline x86-64 target has no rounding instruction. A zero may come out with the other sign,
// which the comparisons below do not see.
inline double ceilOf(double x) {
    constexpr double kWhole = 4503599627370496.0; // 2^52: from here on every double is whole
    if (!(std::fabs(x) < kWhole))
        return x;
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t < x ? t + 1 : t;
}

} // namespace

void FilterSection::prepare(double updateInterval) {
    updateInterval_ = updateInterval;
    countdown_ = 0;
    coefficients_ = {0, 0, 0, 0, 0};
    lastFrequency_ = lastQ_ = lastGain_ = -1;
    lastType_ = type_;
    forceUpdate_ = true;
}

bool FilterSection::fillCoefficients(const double* cutoff, double q, double minimumQ,
                                     double sampleRate, double angleFactor, double* const c[5],
                                     std::size_t n) {
    return fill([cutoff](std::size_t k) { return cutoff[k]; }, q, minimumQ, sampleRate, angleFactor, c, n);
}

bool FilterSection::fillCoefficients(double cutoff, double q, double minimumQ, double sampleRate,
                                     double angleFactor, double* const c[5], std::size_t n) {
    return fill([cutoff](std::size_t) { return cutoff; }, q, minimumQ, sampleRate, angleFactor, c, n);
}

template <class CutoffAt>
bool FilterSection::fill(CutoffAt cutoffAt, double q, double minimumQ, double sampleRate,
                         double angleFactor, double* const c[5], std::size_t n) {
    const double maxFrequency = sampleRate * kMaxCutoffRatio;
    const double sectionQ = q > minimumQ ? q : minimumQ;
    constexpr double gain = 1;
    // Until the coefficients change after the block's first sample, nothing is written.
    bool constant = true;
    auto write = [&](std::size_t from, std::size_t to) {
        if (c == nullptr)
            return;
        for (int i = 0; i < 5; ++i)
            std::fill(c[i] + from, c[i] + to, coefficients_[static_cast<std::size_t>(i)]);
    };
    std::size_t k = 0;
    while (k < n) {
        // Samples before the next check keep the current coefficients: handle them as a run.
        const double free = ceilOf(countdown_ - 1);
        if (free >= 1) {
            const std::size_t run = free < static_cast<double>(n - k) ? static_cast<std::size_t>(free) : n - k;
            if (!constant)
                write(k, k + run);
            countdown_ -= static_cast<double>(run);
            k += run;
            continue;
        }
        countdown_ -= 1;
        if (countdown_ <= 0) {
            countdown_ = updateInterval_;
            const double f = cutoffAt(k);
            // Written so that a cutoff that is not a number lands on the 1 Hz floor.
            const double frequency = f > maxFrequency ? maxFrequency : (f >= 1 ? f : 1.0);
            if (forceUpdate_ || frequency != lastFrequency_ || sectionQ != lastQ_ ||
                gain != lastGain_ || type_ != lastType_) {
                if (constant && k > 0) {
                    write(0, k); // the samples so far keep the old set
                    constant = false;
                }
                coefficients_ = computeFilterCoefficients(frequency, sectionQ, gain, type_,
                                                          angleFactor);
                lastFrequency_ = frequency;
                lastQ_ = sectionQ;
                lastGain_ = gain;
                lastType_ = type_;
                forceUpdate_ = false;
            }
        }
        if (!constant)
            write(k, k + 1);
        ++k;
    }
    return constant;
}

} // namespace patchrt
