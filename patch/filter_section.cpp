#include "patch/filter_section.h"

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
    for (std::size_t k = 0; k < n; ++k) {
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
    }
}

} // namespace patchrt
