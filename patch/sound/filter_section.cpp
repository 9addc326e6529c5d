#include "patch/sound/filter_section.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace patchrt {

namespace {

// std::ceil for the countdown (whole numbers in practice) without a library call per block: the
// baseline x86-64 target has no rounding instruction. A zero may come out with the other sign,
// which the comparisons below do not see.
inline double ceilOf(double x)
{
    constexpr double kWhole = 4503599627370496.0; // 2^52: from here on every double is whole
    if (!(std::fabs(x) < kWhole))
        return x;
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t < x ? t + 1 : t;
}

bool isWholeCount(double x)
{
    return std::fabs(x) < 4503599627370496.0 && static_cast<double>(static_cast<std::int64_t>(x)) == x;
}

// The frequency a check computes at. Written so that a cutoff that is not a number lands on the
// 1 Hz floor.
double checkedFrequency(double cutoff, double sampleRate)
{
    const double maxFrequency = sampleRate * kMaxCutoffRatio;
    return cutoff > maxFrequency ? maxFrequency : (cutoff >= 1 ? cutoff : 1.0);
}

} // namespace

void FilterSection::prepare(double updateInterval)
{
    updateInterval_ = updateInterval;
    countdown_ = 0;
    coefficients_ = {};
    lastFrequency_ = lastQ_ = lastGain_ = -1;
    lastType_ = type_;
    forceUpdate_ = true;
}

bool FilterSection::fillCoefficients(const double* cutoff, double q, double minimumQ, double sampleRate,
                                     double angleFactor, double* const c[kSvfCoefficientCount], std::size_t n)
{
    return fill([cutoff](std::size_t k) { return cutoff[k]; }, q, minimumQ, sampleRate, angleFactor, c, n);
}

bool FilterSection::fillCoefficients(double cutoff, double q, double minimumQ, double sampleRate, double angleFactor,
                                     double* const c[kSvfCoefficientCount], std::size_t n)
{
    const double sectionQ = q > minimumQ ? q : minimumQ;
    if (!forceUpdate_ && checkedFrequency(cutoff, sampleRate) == lastFrequency_ && sectionQ == lastQ_ &&
        lastGain_ == 1 && type_ == lastType_ && countOnly(n))
        return true;
    return fill([cutoff](std::size_t) { return cutoff; }, q, minimumQ, sampleRate, angleFactor, c, n);
}

// A block in which no check can change anything moves only the countdown: by one a sample, back
// to the interval at every check (the sample on which it reaches 0 or less). Worked out at once
// for whole-numbered countdowns and intervals (the only kind there is: the interval is a block
// size); anything else is left to the sample-by-sample form.
bool FilterSection::countOnly(std::size_t n)
{
    const double interval = updateInterval_;
    const double c = countdown_;
    if (!(interval >= 1) || !isWholeCount(interval) || !isWholeCount(c))
        return false;
    const double count = static_cast<double>(n);
    const double firstCheck = c >= 1 ? c - 1 : 0; // index of the block's first check
    if (firstCheck >= count) {
        countdown_ = c - count;
        return true;
    }
    const auto after = static_cast<std::int64_t>(count - 1 - firstCheck); // samples after that check
    const auto every = static_cast<std::int64_t>(interval);
    countdown_ = interval - static_cast<double>(after < every ? after : after % every);
    return true;
}

template <class CutoffAt>
bool FilterSection::fill(CutoffAt cutoffAt, double q, double minimumQ, double sampleRate, double angleFactor,
                         double* const c[kSvfCoefficientCount], std::size_t n)
{
    const double sectionQ = q > minimumQ ? q : minimumQ;
    constexpr double gain = 1;
    // Until the coefficients change after the block's first sample, nothing is written.
    bool constant = true;
    auto write = [&](std::size_t from, std::size_t to) {
        if (c == nullptr)
            return;
        for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
            std::fill(c[i] + from, c[i] + to, coefficients_[i]);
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
            const double frequency = checkedFrequency(cutoffAt(k), sampleRate);
            if (forceUpdate_ || frequency != lastFrequency_ || sectionQ != lastQ_ || gain != lastGain_ ||
                type_ != lastType_) {
                if (constant && k > 0) {
                    write(0, k); // the samples so far keep the old set
                    constant = false;
                }
                coefficients_ = computeSvfCoefficients(frequency, sectionQ, type_, angleFactor);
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
