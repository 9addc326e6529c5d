#pragma once

#include <cstddef>

#include "patch/sound/biquad_coefficients.h"

namespace patchrt {

// Filter type numbers understood by computeFilterCoefficients.
enum FilterType : int {
    kFilterLowpass = 0,
    kFilterHighpass = 1,
    kFilterBandpass = 2, // 0 dB peak
    kFilterNotch = 3,
    kFilterPeaking = 4,
    kFilterLowShelf = 5,
    kFilterHighShelf = 6,
    kFilterBandpassPeakQ = 7, // peak gain Q
    kFilterAllpass = 8,
    kFilterGainLowpass = 9, // 9 to 14: types 0, 1, 2, 3, 7, 8 with the numerator scaled by gain
    kFilterGainHighpass = 10,
    kFilterGainBandpass = 11,
    kFilterGainNotch = 12,
    kFilterGainBandpassPeakQ = 13,
    kFilterGainAllpass = 14,
    kFilterPassThrough = 15,
};

// Normalised biquad coefficients c0..c4 (b0, b1, b2, a1, a2 over a0) for a frequency in Hz,
// Q, linear gain and type. angleFactor is 2 pi / sample rate. Unknown types pass through.
BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type, double angleFactor);

// Direct-form-I memory of one channel of one section.
struct BiquadState {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Runs n samples through one section with per-sample coefficients. in and out may be the same
// buffer: each input sample is read before its output is written.
void runBiquad(const double* in, const double* c0, const double* c1, const double* c2, const double* c3,
               const double* c4, double* out, BiquadState& state, std::size_t n);

// The same section on two channels at once (one coefficient set, two states); the two
// recursions interleave, so each channel's result is exactly what runBiquad gives it.
void runBiquadPair(const double* in0, const double* in1, const double* c0, const double* c1, const double* c2,
                   const double* c3, const double* c4, double* out0, double* out1, BiquadState& state0,
                   BiquadState& state1, std::size_t n);

// runBiquadPair with one coefficient set for the whole block.
void runBiquadPairConstant(const double* in0, const double* in1, const BiquadCoefficients& c, double* out0,
                           double* out1, BiquadState& state0, BiquadState& state1, std::size_t n);

// A lowpass and a highpass section in series on two channels in one pass, each with one
// coefficient set for the block: per sample, both channels through the first section and its
// outputs through the second, the second section writing channel 1 before channel 0. Each
// channel's result is exactly what runBiquadPairConstant gives it section by section.
void runBiquadSeriesPair(const double* in0, const double* in1, const BiquadCoefficients& first,
                         const BiquadCoefficients& second, double* out0, double* out1, BiquadState firstState[2],
                         BiquadState secondState[2], std::size_t n);

} // namespace patchrt
