#include "patch/sound/biquad.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PATCHRT_BIQUAD_SSE2 1
#endif

namespace patchrt {

BiquadCoefficients computeFilterCoefficients(double frequency, double q, double gain, int type, double angleFactor)
{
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

namespace {

// One direct-form-I step. Every runner goes through it, so a channel run alone, in a pair or
// with constant coefficients gets the same bits.
inline double biquadStep(double c0, double c1, double c2, double c3, double c4, double x, BiquadState& s)
{
    const double y = c0 * x + c1 * s.x1 + c2 * s.x2 - c3 * s.y1 - c4 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// A recursion that met a non-number or an infinity would hold it for ever: the memory starts
// again from silence at the end of the block instead, so one bad block stays one bad block.
inline BiquadState recovered(const BiquadState& s)
{
    if (std::isfinite(s.x1 + s.x2 + s.y1 + s.y2))
        return s;
    return BiquadState{};
}

} // namespace

void runBiquad(const double* in, const double* c0, const double* c1, const double* c2, const double* c3,
               const double* c4, double* out, BiquadState& state, std::size_t n)
{
    BiquadState s = state;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = biquadStep(c0[k], c1[k], c2[k], c3[k], c4[k], in[k], s);
    state = recovered(s);
}

// Both inputs are read before either output is written: callers pass overlapping buffers.
void runBiquadPair(const double* in0, const double* in1, const double* c0, const double* c1, const double* c2,
                   const double* c3, const double* c4, double* out0, double* out1, BiquadState& state0,
                   BiquadState& state1, std::size_t n)
{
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

void runBiquadPairConstant(const double* in0, const double* in1, const BiquadCoefficients& c, double* out0,
                           double* out1, BiquadState& state0, BiquadState& state1, std::size_t n)
{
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

#if PATCHRT_BIQUAD_SSE2

namespace {

// Both channels of one section side by side, channel 0 in the low lane. The lanes take the
// scalar step's operations in the scalar step's order, so they round exactly as biquadStep does.
struct SectionLanes {
    __m128d c0, c1, c2, c3, c4, x1, x2, y1, y2;

    SectionLanes(const BiquadCoefficients& c, const BiquadState s[2])
        : c0(_mm_set1_pd(c[0])),
          c1(_mm_set1_pd(c[1])),
          c2(_mm_set1_pd(c[2])),
          c3(_mm_set1_pd(c[3])),
          c4(_mm_set1_pd(c[4])),
          x1(_mm_set_pd(s[1].x1, s[0].x1)),
          x2(_mm_set_pd(s[1].x2, s[0].x2)),
          y1(_mm_set_pd(s[1].y1, s[0].y1)),
          y2(_mm_set_pd(s[1].y2, s[0].y2))
    {
    }

    __m128d step(__m128d x)
    {
        __m128d y = _mm_add_pd(_mm_mul_pd(c0, x), _mm_mul_pd(c1, x1));
        y = _mm_add_pd(y, _mm_mul_pd(c2, x2));
        y = _mm_sub_pd(y, _mm_mul_pd(c3, y1));
        y = _mm_sub_pd(y, _mm_mul_pd(c4, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void store(BiquadState s[2]) const
    {
        _mm_storel_pd(&s[0].x1, x1);
        _mm_storeh_pd(&s[1].x1, x1);
        _mm_storel_pd(&s[0].x2, x2);
        _mm_storeh_pd(&s[1].x2, x2);
        _mm_storel_pd(&s[0].y1, y1);
        _mm_storeh_pd(&s[1].y1, y1);
        _mm_storel_pd(&s[0].y2, y2);
        _mm_storeh_pd(&s[1].y2, y2);
    }
};

} // namespace

void runBiquadSeriesPair(const double* in0, const double* in1, const BiquadCoefficients& first,
                         const BiquadCoefficients& second, double* out0, double* out1, BiquadState firstState[2],
                         BiquadState secondState[2], std::size_t n)
{
    SectionLanes a(first, firstState), h(second, secondState);
    for (std::size_t k = 0; k < n; ++k) {
        const __m128d y = h.step(a.step(_mm_set_pd(in1[k], in0[k])));
        _mm_storeh_pd(out1 + k, y);
        _mm_storel_pd(out0 + k, y);
    }
    a.store(firstState);
    h.store(secondState);
    for (int channel = 0; channel < 2; ++channel) {
        firstState[channel] = recovered(firstState[channel]);
        secondState[channel] = recovered(secondState[channel]);
    }
}

#else

void runBiquadSeriesPair(const double* in0, const double* in1, const BiquadCoefficients& first,
                         const BiquadCoefficients& second, double* out0, double* out1, BiquadState firstState[2],
                         BiquadState secondState[2], std::size_t n)
{
    const BiquadCoefficients& a = first;
    const BiquadCoefficients& h = second;
    BiquadState a0 = firstState[0], a1 = firstState[1], h0 = secondState[0], h1 = secondState[1];
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = biquadStep(a[0], a[1], a[2], a[3], a[4], x, a0);
        const double w = biquadStep(a[0], a[1], a[2], a[3], a[4], z, a1);
        const double v = biquadStep(h[0], h[1], h[2], h[3], h[4], w, h1);
        const double u = biquadStep(h[0], h[1], h[2], h[3], h[4], y, h0);
        out1[k] = v;
        out0[k] = u;
    }
    firstState[0] = recovered(a0);
    firstState[1] = recovered(a1);
    secondState[0] = recovered(h0);
    secondState[1] = recovered(h1);
}

#endif

} // namespace patchrt
