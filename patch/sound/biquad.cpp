/*
 * Builds normalised biquad coefficients of the cookbook family. Each type picks b0..a2, the gain
 * variants fall through to their base type with the numerator scaled by the linear gain, and
 * everything is divided by a0. Unknown types return an identity section without that division.
 */
#include "patch/sound/biquad.h"

#include <cmath>

namespace patchrt {

BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type, double angleFactor)
{
    // Angle in radians per sample. For example, 1000 Hz with angleFactor 2 pi / 48000 gives about
    // 0.1309.
    const double w0 = frequency * angleFactor;
    const double cs = std::cos(w0);
    const double sn = std::sin(w0);
    const double alpha = sn * 0.5 / q;

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    double scale = 1;
    // Each gain variant only sets `scale` and then shares the base type's coefficients, so gain
    // 0.5 halves that filter's whole output.
    switch (type) {
    case kFilterGainLowpass:
        scale = gain;
        [[fallthrough]];
    case kFilterLowpass:
        b0 = (1 - cs) / 2;
        b1 = 1 - cs;
        b2 = (1 - cs) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterGainHighpass:
        scale = gain;
        [[fallthrough]];
    case kFilterHighpass:
        b0 = (1 + cs) / 2;
        b1 = -(1 + cs);
        b2 = (1 + cs) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterGainBandpass:
        scale = gain;
        [[fallthrough]];
    case kFilterBandpass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterGainNotch:
        scale = gain;
        [[fallthrough]];
    case kFilterNotch:
        // The numerator equals the denominator without its alpha terms, which puts the zeros
        // exactly on w0.
        b0 = 1;
        b1 = -2 * cs;
        b2 = 1;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterPeaking: {
        // A is the square root of the linear gain, and the peak at w0 reaches A squared, the gain
        // itself. For example, gain 4 gives A = 2, b0 = 1 + 2 alpha and a0 = 1 + alpha / 2.
        const double A = std::sqrt(gain);
        b0 = 1 + alpha * A;
        b1 = -2 * cs;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cs;
        a2 = 1 - alpha / A;
        break;
    }
    case kFilterLowShelf: {
        // With gain 1, A is 1 and both shelves reduce to a flat response.
        const double A = std::sqrt(gain);
        const double r = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) - (A - 1) * cs + r);
        b1 = 2 * A * ((A - 1) - (A + 1) * cs);
        b2 = A * ((A + 1) - (A - 1) * cs - r);
        a0 = (A + 1) + (A - 1) * cs + r;
        a1 = -2 * ((A - 1) + (A + 1) * cs);
        a2 = (A + 1) + (A - 1) * cs - r;
        break;
    }
    case kFilterHighShelf: {
        const double A = std::sqrt(gain);
        const double r = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * cs + r);
        b1 = -2 * A * ((A - 1) + (A + 1) * cs);
        b2 = A * ((A + 1) + (A - 1) * cs - r);
        a0 = (A + 1) - (A - 1) * cs + r;
        a1 = 2 * ((A - 1) - (A + 1) * cs);
        a2 = (A + 1) - (A - 1) * cs - r;
        break;
    }
    case kFilterGainBandpassPeakQ:
        scale = gain;
        [[fallthrough]];
    case kFilterBandpassPeakQ:
        // sn / 2 equals q times alpha, so the peak gain at w0 is Q rather than 1.
        b0 = sn / 2;
        b1 = 0;
        b2 = -sn / 2;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterGainAllpass:
        scale = gain;
        [[fallthrough]];
    case kFilterAllpass:
        b0 = 1 - alpha;
        b1 = -2 * cs;
        b2 = 1 + alpha;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    default:
        // Type 15 and any other unlisted number land here, and the output equals the input.
        return {1, 0, 0, 0, 0};
    }

    // Dividing by a0 makes the leading denominator coefficient 1, so only a1 and a2 are returned.
    // The scale touches only the numerator.
    const double norm = 1 / a0;
    return {b0 * scale * norm, b1 * scale * norm, b2 * scale * norm, a1 * norm, a2 * norm};
}

} // namespace patchrt
