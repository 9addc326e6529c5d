#include "patch/sound/biquad.h"
#include "patch/sound/group_filter_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

using namespace patchrt;

struct FilterRig {
    GroupFilterCore core;
    std::size_t block;
    double sr;
    std::vector<std::vector<double>> store;
    FilterBuffers buffers{};
    double counter = 0;

    // Host blocks of blockSize; the filter is prepared for preparedSize (the block size when 0),
    // so shorter host blocks meet their checks inside the block.
    FilterRig(double sampleRate, std::size_t blockSize, std::size_t preparedSize = 0) : block(blockSize), sr(sampleRate)
    {
        const std::size_t prepared = preparedSize ? preparedSize : blockSize;
        constexpr std::size_t kCoefficientArrays = std::extent_v<decltype(FilterBuffers::coefficients)>;
        store.assign(4 + kCoefficientArrays, std::vector<double>(std::max(block, prepared), 0));
        buffers.lowpassCutoff = store[0].data();
        buffers.highpassCutoff = store[1].data();
        buffers.channel0 = store[2].data();
        buffers.channel1 = store[3].data();
        for (std::size_t i = 0; i < kCoefficientArrays; ++i)
            buffers.coefficients[i] = store[4 + i].data();
        core.initialize();
        core.copyQConstantToInput();
        core.prepare(sr, static_cast<double>(prepared));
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
    EXPECT_EQ(rig.core.lowpassState[0].s2, 0);
    EXPECT_EQ(rig.core.highpassState[1].s1, 0);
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

namespace {

using namespace patchrt;

constexpr double kFullCircle = 6.283185307179586;

// A loud, bright stereo drum loop: a hit every quarter second, each a burst of white noise over a
// low body, both decaying within the hit, peaking near full scale. The channels' noise differs.
struct DrumLoop {
    std::vector<double> left, right;
};

DrumLoop drumLoop(double sr, std::size_t frames)
{
    DrumLoop d{std::vector<double>(frames), std::vector<double>(frames)};
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    };
    const std::size_t every = static_cast<std::size_t>(sr / 4);
    for (std::size_t k = 0; k < frames; ++k) {
        const double t = static_cast<double>(k % every) / sr;
        const double body = 0.45 * std::sin(kFullCircle * 180 * t) * std::exp(-t / 0.08);
        const double burst = 0.5 * std::exp(-t / 0.02);
        d.left[k] = body + burst * noise();
        d.right[k] = body + burst * noise();
    }
    return d;
}

// Runs the loop through a filter block by block; before each block, `control` may deliver Filter
// values (with the rig and the block's first sample). Returns both output channels.
template <class Control>
DrumLoop filtered(const DrumLoop& in, FilterRig& rig, Control control)
{
    const std::size_t frames = in.left.size();
    DrumLoop out{std::vector<double>(frames), std::vector<double>(frames)};
    for (std::size_t start = 0; start + rig.block <= frames; start += rig.block) {
        control(rig, start);
        rig.run(&in.left[start], &in.right[start], &out.left[start], &out.right[start]);
    }
    return out;
}

double peakOf(const DrumLoop& d)
{
    double peak = 0;
    for (const auto* channel : {&d.left, &d.right})
        for (double v : *channel)
            peak = std::max(peak, std::fabs(v));
    return peak;
}

// A Filter thrown back and forth between two settings, as stepped automation, a preset change or
// a double-click does, must not sound louder than the open filter does on the same loop: the
// sections carry their memory into the new setting without a burst.
TEST(GroupFilterCore, JumpsBetweenSettingsStayWithinTheOpenFiltersPeak)
{
    constexpr double kRate = 48000;
    const DrumLoop loop = drumLoop(kRate, 2 * 48000);
    FilterRig openRig(kRate, 256);
    openRig.setFilter(0);
    const double openPeak = peakOf(filtered(loop, openRig, [](FilterRig&, std::size_t) {}));
    ASSERT_GT(openPeak, 0.5);

    struct Jump {
        double from, to;
    };
    struct Blocks {
        std::size_t host, prepared;
    };
    struct Throwing {
        std::size_t every, phase; // a throw at every multiple of `every` samples, plus `phase`
    };
    const Jump jumps[] = {{-100, 0}, {0, -100}, {-100, 100}, {100, -100}, {0, 100}, {100, 0}};
    // Host blocks of the prepared size (the check on the first sample) and shorter ones (checks
    // inside the block).
    const Blocks blockings[] = {{256, 256}, {64, 64}, {100, 256}};
    // Twice a second on the hits' attacks, and every 1024 samples wherever that falls.
    const Throwing throwings[] = {{24000, 0}, {24000, 700}, {1024, 300}};
    for (const Jump& jump : jumps)
        for (const Blocks& blocks : blockings)
            for (const Throwing& throwing : throwings) {
                FilterRig rig(kRate, blocks.host, blocks.prepared);
                rig.setFilter(jump.from);
                const DrumLoop out = filtered(loop, rig, [&](FilterRig& r, std::size_t start) {
                    for (std::size_t k = start; k < start + r.block; ++k)
                        if (k >= throwing.phase && (k - throwing.phase) % throwing.every == 0 && k > 0) {
                            const bool there = ((k - throwing.phase) / throwing.every) % 2 == 0;
                            r.core.receiveFilter(there ? jump.to : jump.from,
                                                 {r.counter, static_cast<double>(k - start), kRate});
                        }
                });
                EXPECT_LE(peakOf(out), 1.25 * openPeak)
                    << "Filter " << jump.from << " <-> " << jump.to << ", blocks of " << blocks.host << " prepared for "
                    << blocks.prepared << ", thrown every " << throwing.every << " samples from " << throwing.phase;
            }
}

// |H| of a cookbook section at a frequency: the response the sections are to keep.
double cookbookMagnitude(int type, double cutoff, double sr, double frequency)
{
    const BiquadCoefficients c = computeFilterCoefficients(cutoff, 0.8, 1, type, kFullCircle / sr);
    const std::complex<double> z1 = std::polar(1.0, -kFullCircle * frequency / sr);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2));
}

// The steady-state response of both sections in series, measured on the running filter: channel
// 0 takes cos(wn) and channel 1 sin(wn), so once the start has died away the two outputs are the
// real and imaginary parts of H(w) e^(iwn) and their length is |H(w)| on every sample.
TEST(GroupFilterCore, SteadyStateResponseIsTheCookbookResponse)
{
    struct Case {
        double sr, lowpassAmount, highpassAmount;
        double lowpassAt, highpassAt; // the cutoffs the sections are computed at
    };
    const Case cases[] = {
        {44100, 0, 0, 21500, 20},
        {44100, 25, 0, 6816.40625, 20},
        {44100, 50, 0, 1362.5, 20},
        {44100, 75, 0, 103.90625, 20},
        {44100, 100, 0, 20, 20},
        {44100, 0, 25, 21500, 103.90625},
        {44100, 0, 50, 21500, 1362.5},
        {44100, 0, 75, 21500, 6816.40625},
        {44100, 0, 100, 21500, 21500},
        {48000, 50, 25, 1362.5, 103.90625},
        {48000, 0, 100, 21500, 21500},
        // At 32 kHz the open lowpass, and a highpass at the top, stop below half the rate.
        {32000, 0, 0, 32000 * kMaxCutoffRatio, 20},
        {32000, 0, 100, 32000 * kMaxCutoffRatio, 32000 * kMaxCutoffRatio},
        // Amounts past the ends of the curves give cutoffs below 1 Hz, computed at 1 Hz.
        {44100, 130, 0, 1, 20},
        {44100, 0, -30, 21500, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> probes;
        for (double cutoff : {c.lowpassAt, c.highpassAt})
            for (double f : {cutoff / 2, cutoff, cutoff * 2})
                probes.push_back(f);
        probes.push_back(1000);
        const double slowest = std::min(c.lowpassAt, c.highpassAt);
        const double settle = 12 * 1.6 / (kFullCircle * slowest) + 0.05; // twelve time constants of the slowest pole
        for (double f : probes) {
            const double expected = cookbookMagnitude(kFilterLowpass, c.lowpassAt, c.sr, f) *
                                    cookbookMagnitude(kFilterHighpass, c.highpassAt, c.sr, f);
            if (f > 0.45 * c.sr || expected < 1e-5)
                continue;
            FilterRig rig(c.sr, 512);
            rig.core.receiveHighpassAmount(&c.highpassAmount, 1, {0, 0, c.sr});
            rig.core.receiveLowpassAmount(&c.lowpassAmount, 1, {0, 0, c.sr});
            std::vector<double> re(512), im(512), out0(512), out1(512);
            const std::size_t blocks = static_cast<std::size_t>(settle * c.sr / 512) + 2;
            double worst = 0;
            for (std::size_t b = 0; b < blocks; ++b) {
                for (std::size_t k = 0; k < 512; ++k) {
                    const double phase = kFullCircle * f / c.sr * static_cast<double>(b * 512 + k);
                    re[k] = std::cos(phase);
                    im[k] = std::sin(phase);
                }
                rig.run(re.data(), im.data(), out0.data(), out1.data());
            }
            for (std::size_t k = 0; k < 512; ++k)
                worst = std::max(worst, std::fabs(20 * std::log10(std::hypot(out0[k], out1[k]) / expected)));
            EXPECT_LT(worst, 0.01) << c.sr << " Hz, lowpass at " << c.lowpassAt << " Hz, highpass at " << c.highpassAt
                                   << " Hz, probed at " << f << " Hz";
        }
    }
}

// The cookbook sections in direct form I, one channel, with constant coefficients.
std::vector<double> cookbookSections(const std::vector<double>& in, double lowpassAt, double highpassAt, double sr)
{
    std::vector<double> out(in.size());
    const BiquadCoefficients sections[2] = {
        computeFilterCoefficients(lowpassAt, 0.8, 1, kFilterLowpass, kFullCircle / sr),
        computeFilterCoefficients(highpassAt, 0.8, 1, kFilterHighpass, kFullCircle / sr)};
    double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
    for (std::size_t k = 0; k < in.size(); ++k) {
        double x = in[k];
        for (int s = 0; s < 2; ++s) {
            const BiquadCoefficients& c = sections[s];
            const double y = c[0] * x + c[1] * x1[s] + c[2] * x2[s] - c[3] * y1[s] - c[4] * y2[s];
            x2[s] = x1[s];
            x1[s] = x;
            y2[s] = y1[s];
            y1[s] = y;
            x = y;
        }
        out[k] = x;
    }
    return out;
}

// A filter that is not moved sounds as the cookbook sections do, to far below what a 32-bit
// output can tell apart.
TEST(GroupFilterCore, AFilterHeldStillSoundsAsTheCookbookSections)
{
    for (double sr : {32000.0, 44100.0, 48000.0}) {
        const DrumLoop loop = drumLoop(sr, static_cast<std::size_t>(sr));
        for (double filter : {0.0, -25.0, -50.0, -100.0, 50.0, 75.0, 100.0}) {
            auto at = [sr](double cutoff) { return std::min(std::max(cutoff, 1.0), sr * kMaxCutoffRatio); };
            const double lowpassAt = at(GroupFilterCore::lowpassCutoff(std::clamp(-filter, 0.0, 100.0)));
            const double highpassAt = at(GroupFilterCore::highpassCutoff(std::clamp(filter, 0.0, 100.0)));
            FilterRig rig(sr, 256);
            rig.setFilter(filter);
            const DrumLoop out = filtered(loop, rig, [](FilterRig&, std::size_t) {});
            const std::vector<double> want[2] = {cookbookSections(loop.left, lowpassAt, highpassAt, sr),
                                                 cookbookSections(loop.right, lowpassAt, highpassAt, sr)};
            double largest = 0;
            for (std::size_t k = 0; k + 256 <= loop.left.size(); ++k)
                largest =
                    std::max({largest, std::fabs(out.left[k] - want[0][k]), std::fabs(out.right[k] - want[1][k])});
            EXPECT_LT(largest, 1e-9) << sr << " Hz, Filter " << filter;
        }
    }
}

} // namespace
