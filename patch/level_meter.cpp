/*
 * Tracks the peak of a mono mix over 50 ms windows and smooths the reports for display: fast rise,
 * slow fall.
 */
#include "patch/level_meter.h"

#include <cmath>

namespace patchrt {

void LevelMeter::prepare(double sampleRate) {
    // 50 ms in samples, truncated: 48000 Hz gives 2400.
    interval_ = static_cast<std::int64_t>(sampleRate * 50 * 0.001);
    countdown_ = interval_;
}

bool LevelMeter::processBlock(const double* left, const double* right, std::size_t n) {
    constexpr double kMix = 0.5;
    double peak = peak_;
    for (std::size_t k = 0; k < n; ++k) {
        // With kMix 0.5 this is the mean of the two channels.
        const double mono = left[k] + (right[k] - left[k]) * kMix;
        const double a = std::fabs(mono);
        if (a > peak)
            peak = a;
    }
    peak_ = peak;
    return countBlock(n);
}

// A silent block leaves the peak as it is: max(P, |0|) is P.
bool LevelMeter::processSilentBlock(std::size_t n) { return countBlock(n); }

bool LevelMeter::countBlock(std::size_t n) {
    // An overshoot past zero is dropped, not carried: the next window starts at the full interval.
    countdown_ -= static_cast<std::int64_t>(n);
    if (countdown_ > 0)
        return false;
    reportValue_ = peak_;
    peak_ = 0;
    countdown_ = interval_;
    return true;
}

double LevelMeter::applyReport(double value) {
    double scaled = 0;
    if (value > 0) {
        // A fifth root lifts quiet peaks: 0.00032 becomes 0.2.
        scaled = std::pow(value, 0.2);
        if (!std::isfinite(scaled))
            scaled = 0;
    }
    // A rise is taken at once; a fall closes a tenth of the gap per report, so 0.5 toward 0 gives
    // 0.45.
    const double slide = scaled > level_ ? 1.0 : 1.0 / 10.0;
    level_ = level_ + (scaled - level_) * slide;
    return level_;
}

} // namespace patchrt
