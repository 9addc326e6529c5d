#include "patch/sound/state_variable_filter.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PATCHRT_SVF_SSE2 1
#endif

namespace patchrt {

SvfCoefficients computeSvfCoefficients(double frequency, double q, int type, double angleFactor)
{
    if (type != kFilterLowpass && type != kFilterHighpass)
        return {0, 1, 1, 0, 0, 0, 0, 0, 0};
    const double g = std::tan(0.5 * frequency * angleFactor);
    const double k = 1 / q;
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    // The trapezoidal step: band v1 = a1 s1 + a2 (x - s2), low v2 = s2 + g v1, then s1' = 2 v1 - s1
    // and s2' = 2 v2 - s2, written out in s1, s2 and x - s2. 2 a1 - 1 is taken as a1 times its
    // expansion, which keeps its precision at low cutoffs.
    SvfCoefficients c{};
    c[3] = a1 * (1 - g * k - g * g);
    c[4] = 2 * a2;
    c[5] = 2 * a3;
    c[6] = g;
    c[7] = k;
    if (type == kFilterLowpass) { // y = v2
        c[0] = a2;
        c[1] = 1;
        c[2] = a3;
    } else { // y = x - k v1 - v2
        c[0] = -a1 * (g + k);
        c[1] = 0;
        c[2] = a1;
        c[8] = 1;
    }
    return c;
}

void carrySvfState(const double* c, SvfState& s)
{
    const double g = s.g, k = s.k, to = c[6];
    if (g > 0) {
        if (c[8] != 0 && to < g) {
            const double r = to / g;
            s.s1 *= r;
            s.s2 *= r;
        } else {
            // The last step's band and high outputs, from its result: s1 = band + g high,
            // s2 = low + g band, high = x - k band - low.
            const double d = 1 - g * k + g * g;
            if (std::fabs(d) > 1e-6) {
                const double band = (s.s1 - g * (s.lastInput - s.s2)) / d;
                const double high = s.lastInput - s.s2 - (k - g) * band;
                s.s1 -= (g - to) * high;
                s.s2 -= (g - to) * band;
            }
        }
    }
    s.g = to;
    s.k = c[7];
}

namespace {

bool belongsTo(const SvfState& s, const double* c)
{
    return s.g == c[6] && s.k == c[7];
}

// One step. Every runner goes through it, so a channel run alone, in a pair or with constant
// coefficients gets the same bits.
inline double svfStep(const double* c, double x, SvfState& s)
{
    const double v3 = x - s.s2;
    const double y = (c[1] * s.s2 + c[0] * s.s1) + c[2] * v3;
    const double s1 = c[3] * s.s1 + c[4] * v3;
    const double s2 = (s.s2 + c[4] * s.s1) + c[5] * v3;
    s.s1 = s1;
    s.s2 = s2;
    s.lastInput = x;
    return y;
}

// A recursion that met a non-number or an infinity would hold it for ever: the memory starts
// again from silence at the end of the block instead, so one bad block stays one bad block.
inline SvfState recovered(const SvfState& s)
{
    if (std::isfinite(s.s1 + s.s2 + s.lastInput))
        return s;
    return SvfState{0, 0, 0, s.g, s.k};
}

inline void gather(const double* const c[kSvfCoefficientCount], std::size_t k, double* out)
{
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
        out[i] = c[i][k];
}

inline void carryIfChanged(const double* c, SvfState& s)
{
    if (!belongsTo(s, c))
        carrySvfState(c, s);
}

} // namespace

void runSvf(const double* in, const double* const c[kSvfCoefficientCount], double* out, SvfState& state, std::size_t n)
{
    SvfState s = state;
    double ck[kSvfCoefficientCount];
    for (std::size_t k = 0; k < n; ++k) {
        gather(c, k, ck);
        carryIfChanged(ck, s);
        out[k] = svfStep(ck, in[k], s);
    }
    state = recovered(s);
}

// Both inputs are read before either output is written: callers pass overlapping buffers.
void runSvfPair(const double* in0, const double* in1, const double* const c[kSvfCoefficientCount], double* out0,
                double* out1, SvfState& state0, SvfState& state1, std::size_t n)
{
    SvfState s0 = state0, s1 = state1;
    double ck[kSvfCoefficientCount];
    for (std::size_t k = 0; k < n; ++k) {
        gather(c, k, ck);
        carryIfChanged(ck, s0);
        carryIfChanged(ck, s1);
        const double x = in0[k];
        const double z = in1[k];
        const double y = svfStep(ck, x, s0);
        const double w = svfStep(ck, z, s1);
        out0[k] = y;
        out1[k] = w;
    }
    state0 = recovered(s0);
    state1 = recovered(s1);
}

void runSvfPairConstant(const double* in0, const double* in1, const SvfCoefficients& c, double* out0, double* out1,
                        SvfState& state0, SvfState& state1, std::size_t n)
{
    const SvfCoefficients ck = c;
    SvfState s0 = state0, s1 = state1;
    carryIfChanged(ck.data(), s0);
    carryIfChanged(ck.data(), s1);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = svfStep(ck.data(), x, s0);
        const double w = svfStep(ck.data(), z, s1);
        out0[k] = y;
        out1[k] = w;
    }
    state0 = recovered(s0);
    state1 = recovered(s1);
}

#if PATCHRT_SVF_SSE2

namespace {

// How a section's output is formed from its states: in general, or with the lowpass's c[1] = 1
// and the highpass's c[1] = 0 taken as given, which saves the series pass a multiply and an add
// per section and sample. Both give the bits of the general form (a zero may change its sign).
enum class Output { general, lowpass, highpass };

// Both channels of one section side by side, channel 0 in the low lane. The lanes take the
// scalar step's operations in the scalar step's order, so they round exactly as svfStep does.
struct SectionLanes {
    __m128d c[6];
    __m128d s1, s2;

    // The states already belong to the coefficients.
    SectionLanes(const SvfCoefficients& coefficients, const SvfState s[2])
        : s1(_mm_set_pd(s[1].s1, s[0].s1)),
          s2(_mm_set_pd(s[1].s2, s[0].s2))
    {
        for (std::size_t i = 0; i < 6; ++i)
            c[i] = _mm_set1_pd(coefficients[i]);
    }

    template <Output form>
    __m128d step(__m128d x)
    {
        const __m128d v3 = _mm_sub_pd(x, s2);
        __m128d y;
        if (form == Output::lowpass)
            y = _mm_add_pd(_mm_add_pd(s2, _mm_mul_pd(c[0], s1)), _mm_mul_pd(c[2], v3));
        else if (form == Output::highpass)
            y = _mm_add_pd(_mm_mul_pd(c[0], s1), _mm_mul_pd(c[2], v3));
        else
            y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c[1], s2), _mm_mul_pd(c[0], s1)), _mm_mul_pd(c[2], v3));
        const __m128d n1 = _mm_add_pd(_mm_mul_pd(c[3], s1), _mm_mul_pd(c[4], v3));
        const __m128d n2 = _mm_add_pd(_mm_add_pd(s2, _mm_mul_pd(c[4], s1)), _mm_mul_pd(c[5], v3));
        s1 = n1;
        s2 = n2;
        return y;
    }

    void store(SvfState s[2], __m128d lastInput) const
    {
        _mm_storel_pd(&s[0].lastInput, lastInput);
        _mm_storeh_pd(&s[1].lastInput, lastInput);
        _mm_storel_pd(&s[0].s1, s1);
        _mm_storeh_pd(&s[1].s1, s1);
        _mm_storel_pd(&s[0].s2, s2);
        _mm_storeh_pd(&s[1].s2, s2);
    }
};

// The last sample is taken apart from the loop, which then keeps no last inputs for the states.
template <Output first, Output second>
void seriesPair(const double* in0, const double* in1, SectionLanes& a, SectionLanes& h, double* out0, double* out1,
                SvfState firstState[2], SvfState secondState[2], std::size_t n)
{
    if (n == 0)
        return;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const __m128d y = h.step<second>(a.step<first>(_mm_set_pd(in1[k], in0[k])));
        _mm_storeh_pd(out1 + k, y);
        _mm_storel_pd(out0 + k, y);
    }
    const __m128d x = _mm_set_pd(in1[n - 1], in0[n - 1]);
    const __m128d w = a.step<first>(x);
    const __m128d y = h.step<second>(w);
    _mm_storeh_pd(out1 + n - 1, y);
    _mm_storel_pd(out0 + n - 1, y);
    a.store(firstState, x);
    h.store(secondState, w);
}

} // namespace

void runSvfSeriesPair(const double* in0, const double* in1, const SvfCoefficients& first, const SvfCoefficients& second,
                      double* out0, double* out1, SvfState firstState[2], SvfState secondState[2], std::size_t n)
{
    for (int channel = 0; channel < 2; ++channel) {
        carryIfChanged(first.data(), firstState[channel]);
        carryIfChanged(second.data(), secondState[channel]);
    }
    SectionLanes a(first, firstState), h(second, secondState);
    if (first[1] == 1 && second[1] == 0)
        seriesPair<Output::lowpass, Output::highpass>(in0, in1, a, h, out0, out1, firstState, secondState, n);
    else
        seriesPair<Output::general, Output::general>(in0, in1, a, h, out0, out1, firstState, secondState, n);
    for (int channel = 0; channel < 2; ++channel) {
        firstState[channel] = recovered(firstState[channel]);
        secondState[channel] = recovered(secondState[channel]);
    }
}

#else

void runSvfSeriesPair(const double* in0, const double* in1, const SvfCoefficients& first, const SvfCoefficients& second,
                      double* out0, double* out1, SvfState firstState[2], SvfState secondState[2], std::size_t n)
{
    const SvfCoefficients a = first, h = second;
    SvfState a0 = firstState[0], a1 = firstState[1], h0 = secondState[0], h1 = secondState[1];
    for (SvfState* s : {&a0, &a1})
        carryIfChanged(a.data(), *s);
    for (SvfState* s : {&h0, &h1})
        carryIfChanged(h.data(), *s);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = in0[k];
        const double z = in1[k];
        const double y = svfStep(a.data(), x, a0);
        const double w = svfStep(a.data(), z, a1);
        const double v = svfStep(h.data(), w, h1);
        const double u = svfStep(h.data(), y, h0);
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
