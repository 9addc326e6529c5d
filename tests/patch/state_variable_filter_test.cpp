/*
 * Checks that the state-variable filter gives bit-identical output however it is called. The
 * variants are one 256-sample block, the same block split at sample 100 with one SvfState carried
 * across, an in-place run where input and output are the same buffer, and the two-channel
 * per-sample and constant-coefficient forms. Every comparison is an exact EXPECT_EQ, so any change
 * in the order of floating-point operations between these paths fails the test.
 */
#include "patch/sound/state_variable_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace patchrt;

TEST(RunSvf, InPlaceEqualsOutOfPlaceAndStateCarriesAcrossBlocks)
{
    // The last argument is 2π divided by a 44100 sample rate. The same coefficient set fills the
    // per-sample arrays and is passed directly to runSvfPairConstant, so both forms must agree.
    const auto co = computeSvfCoefficients(2000, 0.8, kFilterLowpass, 6.283185307179586 / 44100);
    std::vector<double> c[kSvfCoefficientCount];
    const double* arrays[kSvfCoefficientCount];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i) {
        c[i].assign(256, co[i]);
        arrays[i] = c[i].data();
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1, 1);
    std::vector<double> x(256);
    for (auto& v : x)
        v = dist(rng);

    SvfState whole, first, inPlace;
    std::vector<double> ref(256);
    runSvf(x.data(), arrays, ref.data(), whole, 256);

    std::vector<double> split(256);
    // The second call reuses the state first and starts its coefficient and sample pointers at
    // 100. So 100 + 156 covers the same 256 samples as the whole run.
    runSvf(x.data(), arrays, split.data(), first, 100);
    const double* rest[kSvfCoefficientCount];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
        rest[i] = arrays[i] + 100;
    runSvf(x.data() + 100, rest, split.data() + 100, first, 156);

    std::vector<double> buf = x;
    runSvf(buf.data(), arrays, buf.data(), inPlace, 256);

    // The two-channel forms give each channel exactly the single-channel result.
    std::vector<double> other(256), pair0(256), pair1(256), constant0(256), constant1(256), otherRef(256);
    for (auto& v : other)
        v = dist(rng);
    SvfState p0, p1, k0, k1, otherState;
    runSvf(other.data(), arrays, otherRef.data(), otherState, 256);
    runSvfPair(x.data(), other.data(), arrays, pair0.data(), pair1.data(), p0, p1, 256);
    runSvfPairConstant(x.data(), other.data(), co, constant0.data(), constant1.data(), k0, k1, 256);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(split[k], ref[k]) << k;
        EXPECT_EQ(buf[k], ref[k]) << k;
        EXPECT_EQ(pair0[k], ref[k]) << k;
        EXPECT_EQ(pair1[k], otherRef[k]) << k;
        EXPECT_EQ(constant0[k], ref[k]) << k;
        EXPECT_EQ(constant1[k], otherRef[k]) << k;
    }
}

} // namespace
