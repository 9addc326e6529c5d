/*
 * Computes normalised biquad coefficients for each filter type and runs the direct-form-I
 * recursion over blocks. One runner handles a single channel and one a pair, both with a
 * coefficient set per sample; a third handles a pair with one constant set. The five coefficients
 * are b0, b1, b2, a1 and a2, each divided by a0, so a0 is implied to be 1. Each runner copies the
 * state into locals, runs the block, then writes the state back through recovered.
 */
#include "patch/biquad.h"

#include <cmath>

namespace patchrt {

BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type,
                                             double angleFactor) {
    // w0 is the angle per sample; with an angleFactor of 2π/48000, 1000 Hz gives a w0 of about
    // 0.1309.
    const double w0 = frequency * angleFactor;
    const double cs = std::cos(w0);
    const double sn = std::sin(w0);
    // alpha is sin(w0)/(2q); q must be non-zero, and a smaller q widens the band.
    const double alpha = sn * 0.5 / q;

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    // The gain variants scale only the numerator, giving the plain filter times a linear gain with
    // the poles unchanged.
    double scale = 1;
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
        // This band-pass has a peak gain of 1 at w0.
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
        b0 = 1;
        b1 = -2 * cs;
        b2 = 1;
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
        break;
    case kFilterPeaking: {
        // A is sqrt(gain) and the peak at w0 equals gain, so a gain of 4 gives an A of 2 and about
        // +12 dB. gain must be positive.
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
        const double A = std::sqrt(gain);
        // r is the shelf's slope term, 2·sqrt(A)·alpha.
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
        // sn/2 equals q·alpha, so this band-pass peaks at a gain of q instead of 1.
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
        // An unknown type returns a pass-through: y equals x.
        return {1, 0, 0, 0, 0};
    }

    // Dividing by a0 lets the recursion work with five numbers.
    const double norm = 1 / a0;
    return {b0 * scale * norm, b1 * scale * norm, b2 * scale * norm, a1 * norm, a2 * norm};
}

namespace {

// One direct-form-I step. Every runner goes through it, so a channel run alone, in a pair or
// with constant coefficients gets the same bits.
inline double biquadStep(double c0, double c1, double c2, double c3, double c4, double x, BiquadState& s) {
    // y = b0·x + b1·x[n-1] + b2·x[n-2] − a1·y[n-1] − a2·y[n-2].
    const double y = c0 * x + c1 * s.x1 + c2 * s.x2 - c3 * s.y1 - c4 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// A recursion that met a non-number or an infinity would hold it for ever: the memory starts
// again from silence at the end of the block instead, so one bad block stays one bad block.
inline BiquadState recovered(const BiquadState& s) {
    // The sum is non-finite whenever any term is NaN or infinite, so one test covers all four.
    if (std::isfinite(s.x1 + s.x2 + s.y1 + s.y2))
        return s;
    return BiquadState{};
}

} // namespace

void runBiquad(const double* in, const double* c0, const double* c1, const double* c2,
               const double* c3, const double* c4, double* out, BiquadState& state,
               std::size_t n) {
    // The state is written back only at the end of the block.
    BiquadState s = state;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = biquadStep(c0[k], c1[k], c2[k], c3[k], c4[k], in[k], s);
    state = recovered(s);
}

// Both inputs are read before either output is written: callers pass overlapping buffers.
void runBiquadPair(const double* in0, const double* in1, const double* c0, const double* c1,
                   const double* c2, const double* c3, const double* c4, double* out0, double* out1,
                   BiquadState& state0, BiquadState& state1, std::size_t n) {
    BiquadState s0 = state0, s1 = state1;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = biquadStep(c0[k], c1[k], c2[k], c3[k], c4[k], x, s0);
        const double w = biquadStep(c0[k], c1[k], c2[k], c3[k], c4[k], z, s1);
        out0[k] = y;
        out1[k] = w;
    }
    state0 = recovered(s0);
    state1 = recovered(s1);
}

void runBiquadPairConstant(const double* in0, const double* in1, const BiquadCoefficients& c,
                           double* out0, double* out1, BiquadState& state0, BiquadState& state1,
                           std::size_t n) {
    // The coefficients are read into scalars once per block.
    const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
    BiquadState s0 = state0, s1 = state1;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = biquadStep(c0, c1, c2, c3, c4, x, s0);
        const double w = biquadStep(c0, c1, c2, c3, c4, z, s1);
        out0[k] = y;
        out1[k] = w;
    }
    state0 = recovered(s0);
    state1 = recovered(s1);
}

} // namespace patchrt
