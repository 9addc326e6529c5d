/*
 * Tests the biquad and state-variable filter code. Biquad coefficients for every filter type are
 * checked by their magnitude response at DC, at f0 and at Nyquist, and the lowpass and highpass
 * sets against closed-form formulas. FilterSection is driven through fillCoefficients with
 * per-sample cutoff arrays. From its results the tests check that cutoffs at or beyond Nyquist
 * stay bounded, that cutoffs are clamped, and that coefficients are recomputed only on check
 * samples. A true return is read as "one coefficient set for the block, arrays untouched".
 */
#include "patch/sound/biquad.h"
#include "patch/sound/filter_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <random>
#include <vector>

namespace {

using namespace patchrt;
constexpr double kTwoPi = 6.283185307179586;

// Evaluates |H(z)| on the unit circle at z = e^(-j*2*pi*f/sr), with coefficients ordered b0, b1,
// b2, a1, a2 and a0 taken as 1. At f = 0, z1 = 1, giving (b0+b1+b2)/(1+a1+a2); at f = sr/2, z1 =
// -1.
double magnitude(const BiquadCoefficients& c, double f, double sr)
{
    const std::complex<double> z1 = std::polar(1.0, -kTwoPi * f / sr);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2));
}

TEST(ComputeFilterCoefficients, EveryTypeHasItsCharacteristicGains)
{
    const double sr = 48000, f0 = 3000, q = 2, g = 4;
    const double nyquist = sr / 2;
    struct Case {
        int type;
        double dc, atF0, atNyquist;
    };
    // With g = 4, A = 2: the shelves are expected to give the square root of their gain at f0,
    // halfway between 1 and g.
    const double A = std::sqrt(g);
    // Each row gives the expected gains at DC, at f0 and at Nyquist. The "Gain" variants are their
    // plain types scaled by g, and an unknown type such as 99 is expected to pass signal through
    // at unity.
    const Case cases[] = {
        {kFilterLowpass, 1, q, 0},
        {kFilterHighpass, 0, q, 1},
        {kFilterBandpass, 0, 1, 0},
        {kFilterNotch, 1, 0, 1},
        {kFilterPeaking, 1, g, 1},
        {kFilterLowShelf, g, A, 1},
        {kFilterHighShelf, 1, A, g},
        {kFilterBandpassPeakQ, 0, q, 0},
        {kFilterAllpass, 1, 1, 1},
        {kFilterGainLowpass, g, g * q, 0},
        {kFilterGainHighpass, 0, g * q, g},
        {kFilterGainBandpass, 0, g, 0},
        {kFilterGainNotch, g, 0, g},
        {kFilterGainBandpassPeakQ, 0, g * q, 0},
        {kFilterGainAllpass, g, g, g},
        {kFilterPassThrough, 1, 1, 1},
        {99, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // The last argument is radians per hertz, 2*pi/sr, which the function multiplies by the
        // frequency.
        const auto co = computeFilterCoefficients(f0, q, g, c.type, kTwoPi / sr);
        EXPECT_NEAR(magnitude(co, 0, sr), c.dc, 1e-9) << c.type;
        EXPECT_NEAR(magnitude(co, f0, sr), c.atF0, 1e-9) << c.type;
        EXPECT_NEAR(magnitude(co, nyquist, sr), c.atNyquist, 1e-9) << c.type;
    }
}

TEST(ComputeFilterCoefficients, LowpassAndHighpassMatchTheirClosedForms)
{
    const double sr = 44100, f = 1362.5, q = 0.8;
    // alpha = sin(w0)/(2q), and every coefficient is divided by a0 = 1 + alpha through n.
    const double w0 = f * (kTwoPi / sr), cs = std::cos(w0), alpha = std::sin(w0) * 0.5 / q;
    const double n = 1 / (1 + alpha);
    const auto lp = computeFilterCoefficients(f, q, 1, kFilterLowpass, kTwoPi / sr);
    const auto hp = computeFilterCoefficients(f, q, 1, kFilterHighpass, kTwoPi / sr);
    const BiquadCoefficients lpExpected{(1 - cs) / 2 * n, (1 - cs) * n, (1 - cs) / 2 * n, -2 * cs * n, (1 - alpha) * n};
    const BiquadCoefficients hpExpected{(1 + cs) / 2 * n, -(1 + cs) * n, (1 + cs) / 2 * n, -2 * cs * n,
                                        (1 - alpha) * n};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(lp[i], lpExpected[i]) << i;
        EXPECT_DOUBLE_EQ(hp[i], hpExpected[i]) << i;
    }
}

// Runs white noise through both sections while the cutoff sweeps up from 20 Hz to the given
// cutoff over the first half second and then stays there; returns the peak output.
double peakAfterSweepTo(double sr, double cutoff, std::size_t seconds)
{
    FilterSection low(kFilterLowpass), high(kFilterHighpass);
    const std::size_t block = 512;
    low.prepare(block);
    high.prepare(block);
    std::vector<double> cut(block), c[kSvfCoefficientCount], a(block), b(block);
    double* arrays[kSvfCoefficientCount];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i) {
        c[i].resize(block);
        arrays[i] = c[i].data();
    }
    SvfState s1, s2;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> dist(-1, 1);
    double peak = 0;
    // A true return from fillCoefficients means the arrays were not written and one set serves the
    // whole block, so the lambda spreads section.coefficients() over the arrays for runSvf.
    auto fill = [&](FilterSection& section) {
        if (section.fillCoefficients(cut.data(), 0.8, 1e-9, sr, kTwoPi / sr, arrays, block))
            for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
                std::fill(arrays[i], arrays[i] + block, section.coefficients()[i]);
    };
    // At 44100 Hz and 4 seconds this is 176400 samples, run as 345 blocks of 512, the last one
    // running slightly past.
    for (std::size_t done = 0; done < seconds * static_cast<std::size_t>(sr); done += block) {
        for (auto& v : a)
            v = dist(rng);
        const double t = static_cast<double>(done) / sr;
        // The cutoff ramps linearly from 20 Hz; for a 1e9 target it reaches about 5e8 at t = 0.25
        // s, far beyond Nyquist, which the clamping must absorb.
        std::fill(cut.begin(), cut.end(), t < 0.5 ? 20 + (cutoff - 20) * t * 2 : cutoff);
        fill(low);
        runSvf(a.data(), arrays, b.data(), s1, block);
        fill(high);
        // The highpass runs in place on the lowpass output, so the two sections are in series with
        // separate states.
        runSvf(b.data(), arrays, b.data(), s2, block);
        for (double v : b)
            peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(FilterSection, CutoffsAtOrAboveHalfTheSampleRateStayStable)
{
    // The input noise lies within ±1, so a peak of 10 only catches a filter that has gone
    // unstable.
    for (double sr : {22050.0, 32000.0, 43000.0, 44100.0, 192000.0})
        for (double cutoff : {21500.0, sr / 2, 1e9})
            EXPECT_LT(peakAfterSweepTo(sr, cutoff, 4), 10.0) << sr << " " << cutoff;
}

TEST(FilterSection, ClampsTheCutoffAndRecomputesOnlyAtChecksAndOnChange)
{
    FilterSection section(kFilterLowpass);
    section.prepare(4);
    // There are nine samples with prepare(4). The 16000 Hz cutoff at 32000 Hz lies at Nyquist and
    // is expected to clamp to kMaxCutoffRatio*32000. The 0.2 Hz cutoff is expected to rise to 1
    // Hz, as the at1 and lastFrequency checks show.
    std::vector<double> cut = {16000, 500, 500, 500, 500, 500, 500, 500, 0.2};
    std::vector<double> c[kSvfCoefficientCount];
    double* arrays[kSvfCoefficientCount];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i) {
        c[i].resize(cut.size());
        arrays[i] = c[i].data();
    }
    // A false return means the arrays were filled sample by sample, because the cutoff changed
    // within the block.
    EXPECT_FALSE(section.fillCoefficients(cut.data(), 0.8, 1e-9, 32000, kTwoPi / 32000, arrays, cut.size()));
    // Checks fall on samples 0, 4 and 8.
    const auto atLimit = computeSvfCoefficients(32000 * kMaxCutoffRatio, 0.8, kFilterLowpass, kTwoPi / 32000);
    const auto at500 = computeSvfCoefficients(500, 0.8, kFilterLowpass, kTwoPi / 32000);
    const auto at1 = computeSvfCoefficients(1, 0.8, kFilterLowpass, kTwoPi / 32000);
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i) {
        EXPECT_EQ(c[i][0], atLimit[i]);
        // Samples 1 to 3 keep the sample-0 set although the cutoff changed to 500 at sample 1,
        // which shows recomputation waits for the next check.
        EXPECT_EQ(c[i][3], atLimit[i]);
        EXPECT_EQ(c[i][4], at500[i]);
        EXPECT_EQ(c[i][7], at500[i]);
        EXPECT_EQ(c[i][8], at1[i]);
    }
    EXPECT_EQ(section.lastFrequency(), 1);

    // Blocks of the prepared size meet their check on the first sample: one set for the block,
    // and no arrays written.
    section.prepare(4);
    std::vector<double> steady = {700, 700, 700, 700};
    for (auto& v : c)
        std::fill(v.begin(), v.end(), -5);
    for (int block = 0; block < 3; ++block) {
        EXPECT_TRUE(section.fillCoefficients(steady.data(), 0.8, 1e-9, 32000, kTwoPi / 32000, arrays, 4));
        EXPECT_EQ(section.coefficients(), computeSvfCoefficients(700, 0.8, kFilterLowpass, kTwoPi / 32000));
    }
    EXPECT_EQ(c[0][0], -5);
}

} // namespace
