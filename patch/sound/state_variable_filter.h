#pragma once

#include <array>
#include <cstddef>

#include "patch/sound/biquad.h"

namespace patchrt {

// One filter section as a trapezoidal state-variable filter. Its two states are the memories of
// its two integrators, which mean the same thing at every cutoff, so a section whose coefficients
// jump goes on from where its integrators stand. (A direct-form section would instead feed the
// old filter's output history through the new recursion, which near a low cutoff turns into a
// burst many times louder than the input.) With g = tan(pi f / sr) and k = 1 / Q the lowpass and
// highpass outputs have exactly the responses of the cookbook biquads of computeFilterCoefficients,
// which are the bilinear transform prewarped at the cutoff.
//
// Per sample, with input x and integrator states s1, s2, and v = x - s2:
//   y   = c[1] s2 + c[0] s1 + c[2] v
//   s1' = c[3] s1 + c[4] v
//   s2' = s2 + c[4] s1 + c[5] v
// The coefficients fold g and k in once per change, which keeps the per-sample work and the
// sample-to-sample recursion close to a direct-form section's. c[6] and c[7] are g and k
// themselves, and c[8] is 1 for a section that keeps its charge when its cutoff falls (see
// carrySvfState); they are read only where the coefficients change.
constexpr std::size_t kSvfCoefficientCount = 9;
using SvfCoefficients = std::array<double, kSvfCoefficientCount>;

// Coefficients for a frequency in Hz, Q and filter type (kFilterLowpass or kFilterHighpass; any
// other type passes its input through). angleFactor is 2 pi / sample rate.
SvfCoefficients computeSvfCoefficients(double frequency, double q, int type, double angleFactor);

// The memory of one channel of one section: the integrator states, the last input, and the g and
// k they belong to (0 before the section first ran).
struct SvfState {
    double s1 = 0, s2 = 0, lastInput = 0, g = 0, k = 0;
};

// Makes a state that belongs to other coefficients belong to c; the runners call it wherever the
// coefficients change. The integrators keep their outputs (the voltages on their capacitors) and
// take the last sample's trapezoid at the new g, so a lowpass glides on from where it was. A
// highpass whose cutoff falls keeps their charge instead: at a high cutoff its integrators hold
// almost the whole input, which kept as a voltage would come out of the slower filter as an
// offset of up to the input's full swing, decaying only at the new cutoff's pace.
void carrySvfState(const double* c, SvfState& state);

// Runs n samples through one section with per-sample coefficients c[i][k]. in and out may be the
// same buffer: each input sample is read before its output is written.
void runSvf(const double* in, const double* const c[kSvfCoefficientCount], double* out, SvfState& state, std::size_t n);

// The same section on two channels at once (one coefficient set, two states); the two
// recursions interleave, so each channel's result is exactly what runSvf gives it.
void runSvfPair(const double* in0, const double* in1, const double* const c[kSvfCoefficientCount], double* out0,
                double* out1, SvfState& state0, SvfState& state1, std::size_t n);

// runSvfPair with one coefficient set for the whole block.
void runSvfPairConstant(const double* in0, const double* in1, const SvfCoefficients& c, double* out0, double* out1,
                        SvfState& state0, SvfState& state1, std::size_t n);

// A lowpass and a highpass section in series on two channels in one pass, each with one
// coefficient set for the block: per sample, both channels through the first section and its
// outputs through the second, the second section writing channel 1 before channel 0. Each
// channel's result is exactly what runSvfPairConstant gives it section by section.
void runSvfSeriesPair(const double* in0, const double* in1, const SvfCoefficients& first, const SvfCoefficients& second,
                      double* out0, double* out1, SvfState firstState[2], SvfState secondState[2], std::size_t n);

} // namespace patchrt
