#pragma once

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

// Normalised biquad coefficients c0..c4 (b0, b1, b2, a1, a2 over a0) of the cookbook family for a
// frequency in Hz, Q, linear gain and type. angleFactor is 2 pi / sample rate. Unknown types pass
// through. The group filters' sections have the lowpass and highpass responses of this family
// but run as state-variable sections (state_variable_filter.h).
BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type, double angleFactor);

} // namespace patchrt
