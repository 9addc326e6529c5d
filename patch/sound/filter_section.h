#pragma once

#include <cstddef>

#include "patch/sound/state_variable_filter.h"

namespace patchrt {

// Highest cutoff a section is computed at, as a fraction of the sample rate. At exactly half the
// sample rate the prewarped cutoff tan(pi f / sr) is infinite (and the equivalent biquad has a
// double pole on the unit circle), so cutoffs stop a little below it. At 44.1 kHz and above the
// full 21500 Hz sweep lies below this limit and is computed unchanged.
constexpr double kMaxCutoffRatio = 0.49;

// One section of a filter: examines its cutoff and Q once per update interval and recomputes its
// coefficients only when they changed (or an update is forced).
class FilterSection {
public:
    explicit FilterSection(int type) : type_(type), lastType_(type) {}

    // The resets that follow a change of sample rate or block size.
    void prepare(double updateInterval);

    // Writes the per-sample coefficients c[i][k] for a cutoff signal and a held Q. When one
    // set holds for the whole block nothing is written and the call returns true: the block's
    // coefficients are then coefficients(). (With host blocks of the prepared size that is every
    // block: the check falls on its first sample.)
    bool fillCoefficients(const double* cutoff, double q, double minimumQ, double sampleRate, double angleFactor,
                          double* const c[kSvfCoefficientCount], std::size_t n);
    // The same for a cutoff that holds one value for the whole block. With c null nothing is
    // written whatever happens: for a block whose coefficients nobody reads.
    bool fillCoefficients(double cutoff, double q, double minimumQ, double sampleRate, double angleFactor,
                          double* const c[kSvfCoefficientCount], std::size_t n);

    const SvfCoefficients& coefficients() const { return coefficients_; }
    // Everything a later block depends on is the same in both.
    bool sameState(const FilterSection& other) const
    {
        return type_ == other.type_ && updateInterval_ == other.updateInterval_ && countdown_ == other.countdown_ &&
               lastFrequency_ == other.lastFrequency_ && lastQ_ == other.lastQ_ && lastGain_ == other.lastGain_ &&
               lastType_ == other.lastType_ && forceUpdate_ == other.forceUpdate_ &&
               coefficients_ == other.coefficients_;
    }
    double lastFrequency() const { return lastFrequency_; }
    int type() const { return type_; }

private:
    bool countOnly(std::size_t n);
    template <class CutoffAt>
    bool fill(CutoffAt cutoffAt, double q, double minimumQ, double sampleRate, double angleFactor,
              double* const c[kSvfCoefficientCount], std::size_t n);

    int type_;
    double updateInterval_ = 0;
    double countdown_ = 0;
    double lastFrequency_ = -1, lastQ_ = -1, lastGain_ = -1;
    int lastType_;
    bool forceUpdate_ = true;
    SvfCoefficients coefficients_{};
};

} // namespace patchrt
