#include "patch/sound/group_filter_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace patchrt;

struct FilterRig {
    GroupFilterCore core;
    std::size_t block;
    double sr;
    std::vector<double> store[9];
    FilterBuffers buffers{};
    double counter = 0;

    FilterRig(double sampleRate, std::size_t blockSize) : block(blockSize), sr(sampleRate)
    {
        for (auto& v : store)
            v.assign(block, 0);
        buffers = {store[0].data(),
                   store[1].data(),
                   {store[2].data(), store[3].data(), store[4].data(), store[5].data(), store[6].data()},
                   store[7].data(),
                   store[8].data()};
        core.initialize();
        core.copyQConstantToInput();
        core.prepare(sr, static_cast<double>(block));
    }
    void setFilter(double value) { core.receiveFilter(value, {counter, 0, sr}); }
    void run(const double* in0, const double* in1, double* out0, double* out1)
    {
        core.render(in0, in1, out0, out1, counter, sr, buffers, block);
        counter += static_cast<double>(block);
    }
};

// Gain in dB of a sine through both channels of the filter, measured as RMS x sqrt 2 once the
// filter has settled.
double sineGainDb(double sr, double filter, double frequency)
{
    FilterRig rig(sr, 512);
    rig.setFilter(filter);
    std::vector<double> in(512), out0(512), out1(512);
    const std::size_t settle = static_cast<std::size_t>(sr * 1.5), measure = static_cast<std::size_t>(sr);
    double sum0 = 0, sum1 = 0;
    std::size_t counted = 0;
    for (std::size_t done = 0; done < settle + measure; done += 512) {
        for (std::size_t k = 0; k < 512; ++k)
            in[k] = std::sin(6.283185307179586 * frequency * static_cast<double>(done + k) / sr);
        rig.run(in.data(), in.data(), out0.data(), out1.data());
        if (done >= settle) {
            for (std::size_t k = 0; k < 512; ++k) {
                sum0 += out0[k] * out0[k];
                sum1 += out1[k] * out1[k];
            }
            counted += 512;
        }
    }
    EXPECT_NEAR(sum0, sum1, 1e-9 * (sum0 + 1e-300)); // both channels take the same path
    return 20 * std::log10(std::sqrt(2 * sum0 / static_cast<double>(counted)));
}

TEST(GroupFilterCore, SineResponsesFollowTheCutoffCurves)
{
    struct Case {
        double sr, filter, frequency, expectedDb;
    };
    const Case cases[] = {
        {44100, -50, 1000, -0.23},  {44100, -50, 5000, -23.18}, {44100, -25, 10000, -8.45},
        {44100, 0, 1000, 0.0},      {44100, 50, 1000, -5.63},   {44100, 75, 5000, -6.2},
        {44100, -100, 100, -27.82}, {48000, -50, 5000, -23.06}, {48000, 75, 1000, -34.49},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sineGainDb(c.sr, c.filter, c.frequency), c.expectedDb, 0.1)
            << c.sr << " Hz, Filter " << c.filter << ", " << c.frequency << " Hz";
}

TEST(GroupFilterCore, AmountsMapToTheCutoffCurve)
{
    struct Case {
        double amount, highpass, lowpass;
    };
    const Case cases[] = {{0, 20, 21500},
                          {25, 103.90625, 6816.40625},
                          {50, 1362.5, 1362.5},
                          {75, 6816.40625, 103.90625},
                          {100, 21500, 20}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GroupFilterCore::highpassCutoff(c.amount), c.highpass);
        EXPECT_DOUBLE_EQ(GroupFilterCore::lowpassCutoff(c.amount), c.lowpass);
    }
    struct Routing {
        double filter, highpass, lowpass;
    };
    const Routing routes[] = {{0, 20, 21500}, {-50, 20, 1362.5},   {50, 1362.5, 21500},
                              {-100, 20, 20}, {100, 21500, 21500}, {250, 21500, 21500}};
    for (const auto& r : routes) {
        FilterRig rig(44100, 64);
        rig.setFilter(r.filter);
        EXPECT_DOUBLE_EQ(rig.core.highpassLine.value(), r.highpass) << r.filter;
        EXPECT_DOUBLE_EQ(rig.core.lowpassLine.value(), r.lowpass) << r.filter;
    }
}

TEST(GroupFilterCore, AChangeActsFromTheNextCheckAndTheSecondChannelCanBeSilent)
{
    FilterRig rig(44100, 64);
    std::vector<double> in(64, 0), zero(64, 0), out0(64), out1(64);
    in[0] = 1;
    rig.setFilter(0);
    rig.run(in.data(), zero.data(), out0.data(), out1.data());
    EXPECT_DOUBLE_EQ(rig.core.lowpass.lastFrequency(), 21500);
    rig.setFilter(-50);
    rig.run(zero.data(), zero.data(), out0.data(), out1.data());
    EXPECT_DOUBLE_EQ(rig.core.lowpass.lastFrequency(), 1362.5);
    for (double v : out1)
        EXPECT_EQ(v, 0);
}

TEST(GroupFilterCore, PrepareClearsTheStatesAndForcesNewCoefficients)
{
    FilterRig rig(44100, 64);
    std::vector<double> noise(64), out0(64), out1(64);
    for (std::size_t k = 0; k < 64; ++k)
        noise[k] = std::sin(static_cast<double>(k));
    rig.setFilter(-30);
    rig.run(noise.data(), noise.data(), out0.data(), out1.data());
    rig.core.prepare(48000, 64);
    EXPECT_EQ(rig.core.lowpassState[0].y1, 0);
    EXPECT_EQ(rig.core.highpassState[1].x1, 0);
    EXPECT_EQ(rig.core.lowpass.lastFrequency(), -1);
}

} // namespace

namespace {

using namespace patchrt;

// A burst through a 20 Hz lowpass (the longest ring), then silence, on two filters: one as the
// main patcher runs it (endQuietTail after every silent block), one left to ring. They must agree
// to within the tail floor on every sample, and only the first may fall silent within a second.
TEST(GroupFilterCore, AQuietTailEndsBelowTheFloorWithinASecond)
{
    constexpr double kRate = 48000;
    constexpr std::size_t kBlock = 64;
    FilterRig ended(kRate, kBlock), ringing(kRate, kBlock);
    for (FilterRig* rig : {&ended, &ringing})
        rig->setFilter(-100);
    std::vector<double> burst(kBlock), zero(kBlock, 0);
    std::vector<double> a0(kBlock), a1(kBlock), b0(kBlock), b1(kBlock);
    for (int block = 0; block < 8; ++block) {
        for (std::size_t k = 0; k < kBlock; ++k)
            burst[k] = std::sin(0.3 * static_cast<double>(block * 64 + static_cast<int>(k)));
        ended.run(burst.data(), burst.data(), a0.data(), a1.data());
        ringing.run(burst.data(), burst.data(), b0.data(), b1.data());
    }
    const int second = static_cast<int>(kRate / kBlock);
    int endedAt = -1;
    double largestDifference = 0, lastRinging = 0;
    for (int block = 0; block < 2 * second; ++block) {
        ended.run(zero.data(), zero.data(), a0.data(), a1.data());
        ringing.run(zero.data(), zero.data(), b0.data(), b1.data());
        ended.core.endQuietTail();
        for (std::size_t k = 0; k < kBlock; ++k) {
            largestDifference = std::max({largestDifference, std::fabs(a0[k] - b0[k]), std::fabs(a1[k] - b1[k])});
            if (b0[k] != 0)
                lastRinging = std::fabs(b0[k]);
        }
        if (endedAt < 0 && ended.core.settled())
            endedAt = block;
        if (endedAt < 0)
            ASSERT_EQ(a0, b0) << "the tail was changed before it fell below the floor";
    }
    EXPECT_GE(endedAt, second / 2) << "a tail well above the floor was ended";
    EXPECT_LE(endedAt, second);
    EXPECT_LT(largestDifference, GroupFilterCore::kTailFloor * 10);
    EXPECT_FALSE(ringing.core.settled());
    EXPECT_GT(lastRinging, 0.0);
}

} // namespace
