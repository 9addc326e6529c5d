#include "patch/biquad.h"

#include <cmath>

namespace patchrt {

BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type,
                                             double angleFactor) {
    const double w0 = frequency * angleFactor;
    const double cs = std::cos(w0);
    const double sn = std::sin(w0);
    const double alpha = sn * 0.5 / q;

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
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
        return {1, 0, 0, 0, 0};
    }

    const double norm = 1 / a0;
    return {b0 * scale * norm, b1 * scale * norm, b2 * scale * norm, a1 * norm, a2 * norm};
}

void runBiquad(const double* in, const double* c0, const double* c1, const double* c2,
               const double* c3, const double* c4, double* out, BiquadState& state,
               std::size_t n) {
    double x1 = state.x1, x2 = state.x2, y1 = state.y1, y2 = state.y2;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in[k];
        const double y = c0[k] * x + c1[k] * x1 + c2[k] * x2 - c3[k] * y1 - c4[k] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[k] = y;
    }
    state = {x1, x2, y1, y2};
}

void runBiquadPair(const double* in0, const double* in1, const double* c0, const double* c1,
                   const double* c2, const double* c3, const double* c4, double* out0, double* out1,
                   BiquadState& state0, BiquadState& state1, std::size_t n) {
    double a1 = state0.x1, a2 = state0.x2, p1 = state0.y1, p2 = state0.y2;
    double b1 = state1.x1, b2 = state1.x2, q1 = state1.y1, q2 = state1.y2;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = c0[k] * x + c1[k] * a1 + c2[k] * a2 - c3[k] * p1 - c4[k] * p2;
        const double w = c0[k] * z + c1[k] * b1 + c2[k] * b2 - c3[k] * q1 - c4[k] * q2;
        a2 = a1;
        a1 = x;
        p2 = p1;
        p1 = y;
        b2 = b1;
        b1 = z;
        q2 = q1;
        q1 = w;
        out0[k] = y;
        out1[k] = w;
    }
    state0 = {a1, a2, p1, p2};
    state1 = {b1, b2, q1, q2};
}

void runBiquadPairConstant(const double* in0, const double* in1, const BiquadCoefficients& c,
                           double* out0, double* out1, BiquadState& state0, BiquadState& state1,
                           std::size_t n) {
    const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
    double a1 = state0.x1, a2 = state0.x2, p1 = state0.y1, p2 = state0.y2;
    double b1 = state1.x1, b2 = state1.x2, q1 = state1.y1, q2 = state1.y2;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = c0 * x + c1 * a1 + c2 * a2 - c3 * p1 - c4 * p2;
        const double w = c0 * z + c1 * b1 + c2 * b2 - c3 * q1 - c4 * q2;
        a2 = a1;
        a1 = x;
        p2 = p1;
        p1 = y;
        b2 = b1;
        b1 = z;
        q2 = q1;
        q1 = w;
        out0[k] = y;
        out1[k] = w;
    }
    state0 = {a1, a2, p1, p2};
    state1 = {b1, b2, q1, q2};
}

} // namespace patchrt
