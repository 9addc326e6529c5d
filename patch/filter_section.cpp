#include "patch/filter_section.h"

#include <algorithm>
#include <cmath>

namespace patchrt {

void FilterSection::prepare(double updateInterval) {
    updateInterval_ = updateInterval;
    countdown_ = 0;
    coefficients_ = {0, 0, 0, 0, 0};
    lastFrequency_ = lastQ_ = lastGain_ = -1;
    lastType_ = type_;
    forceUpdate_ = true;
}

void FilterSection::fillCoefficients(const double* cutoff, double q, double minimumQ,
                                     double sampleRate, double angleFactor, double* const c[5],
                                     std::size_t n) {
    const double maxFrequency = sampleRate * kMaxCutoffRatio;
    const double sectionQ = q > minimumQ ? q : minimumQ;
    constexpr double gain = 1;
    std::size_t k = 0;
    while (k < n) {
        // Samples before the next check keep the current coefficients: write them as a run.
        const double free = std::ceil(countdown_ - 1);
        if (free >= 1) {
            const std::size_t run = free < static_cast<double>(n - k) ? static_cast<std::size_t>(free) : n - k;
            for (int i = 0; i < 5; ++i)
                std::fill(c[i] + k, c[i] + k + run, coefficients_[static_cast<std::size_t>(i)]);
            countdown_ -= static_cast<double>(run);
            k += run;
            continue;
        }
        countdown_ -= 1;
        if (countdown_ <= 0) {
            countdown_ = updateInterval_;
            const double f = cutoff[k];
            // Written so that a cutoff that is not a number lands on the 1 Hz floor.
            const double frequency = f > maxFrequency ? maxFrequency : (f >= 1 ? f : 1.0);
            if (forceUpdate_ || frequency != lastFrequency_ || sectionQ != lastQ_ ||
                gain != lastGain_ || type_ != lastType_) {
                coefficients_ = computeFilterCoefficients(frequency, sectionQ, gain, type_,
                                                          angleFactor);
                lastFrequency_ = frequency;
                lastQ_ = sectionQ;
                lastGain_ = gain;
                lastType_ = type_;
                forceUpdate_ = false;
            }
        }
        c[0][k] = coefficients_[0];
        c[1][k] = coefficients_[1];
        c[2][k] = coefficients_[2];
        c[3][k] = coefficients_[3];
        c[4][k] = coefficients_[4];
        ++k;
    }
}

} // namespace patchrt
