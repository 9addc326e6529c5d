// The block routine's fast paths against the plain arithmetic they stand in for, on random input:
// the one-pass filter sections, the fused declick and gain, the idle voice and settled filter
// skips, the two-lane cubic read and meter peak, and the looper's deferred reading. Results must
// be the same bits; a zero may differ only in its sign (which never reaches the mix).

#include "patch/sound/state_variable_filter.h"
#include "patch/sound/cubic_interpolation.h"
#include "patch/sound/declick.h"
#include "patch/looper/fader_looper.h"
#include "patch/sound/group_filter_core.h"
#include "patch/sound/group_voice_core.h"
#include "patch/sound/level_meter.h"
#include "tests/patch/clock_midi_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace patchrt {
namespace {

// Equal bit patterns, or two zeros of either sign; so +0 matches -0, and a NaN matches only a NaN
// with the same bits.
bool sameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0);
}

// Reports only the first differing sample of a block, since the assertion returns from this helper
// at the first failure.
void expectSame(const double* got, const double* want, std::size_t n, const char* what)
{
    for (std::size_t k = 0; k < n; ++k)
        ASSERT_TRUE(sameValue(got[k], want[k])) << what << " sample " << k << ": " << got[k] << " vs " << want[k];
}

// Both integrators and the last input must match, so the next block starts from the same place.
void expectSameState(const SvfState& a, const SvfState& b)
{
    EXPECT_TRUE(sameValue(a.s1, b.s1) && sameValue(a.s2, b.s2) && sameValue(a.lastInput, b.lastInput));
}

std::vector<double> noise(std::mt19937& rng, std::size_t n, double scale = 1)
{
    std::uniform_real_distribution<double> d(-scale, scale);
    std::vector<double> v(n);
    for (double& x : v)
        x = d(rng);
    return v;
}

// ---- filter: the sections as the plain form runs them, one section and one channel at a time

struct PlainFilterBuffers {
    // low and high hold each sample's cutoff, c the per-sample coefficient arrays, and a and b the
    // lowpass output of channels 0 and 1 before the highpass.
    std::vector<double> low, high, c[kSvfCoefficientCount], a, b;
    explicit PlainFilterBuffers(std::size_t n) : low(n), high(n), a(n), b(n)
    {
        for (auto& v : c)
            v.resize(n);
    }
    // Hands out raw pointers into these vectors; each form in a test has its own
    // PlainFilterBuffers, so the two never share scratch.
    FilterBuffers view()
    {
        FilterBuffers v{};
        v.lowpassCutoff = low.data();
        v.highpassCutoff = high.data();
        for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
            v.coefficients[i] = c[i].data();
        v.channel0 = a.data();
        v.channel1 = b.data();
        return v;
    }
};

// The reference path renders both cutoff lines for the block. Then, for each section, it fills
// per-sample coefficients and runs one channel at a time: lowpass into a and b, then highpass from
// there into the outputs, channel 1 before channel 0.
void plainFilter(GroupFilterCore& f, const double* in0, const double* in1, double* out0, double* out1,
                 double blockStart, double sr, PlainFilterBuffers& b, std::size_t n)
{
    f.lowpassLine.render(b.low.data(), n, blockStart);
    f.highpassLine.render(b.high.data(), n, blockStart);
    double* c[kSvfCoefficientCount];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
        c[i] = b.c[i].data();
    auto fill = [&](FilterSection& s, const double* cutoff) {
        // When fillCoefficients returns true, the arrays are filled from the section's stored
        // coefficients, copied to all n samples, so runSvf always reads per-sample arrays.
        if (s.fillCoefficients(cutoff, f.qInput, f.minimumQ, sr, f.angleFactor, c, n))
            for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
                std::fill(c[i], c[i] + n, s.coefficients()[i]);
    };
    fill(f.lowpass, b.low.data());
    runSvf(in0, c, b.a.data(), f.lowpassState[0], n);
    runSvf(in1, c, b.b.data(), f.lowpassState[1], n);
    fill(f.highpass, b.high.data());
    runSvf(b.b.data(), c, out1, f.highpassState[1], n);
    runSvf(b.a.data(), c, out0, f.highpassState[0], n);
}

TEST(OptimisedPaths, FilterMatchesThePlainSectionsOnRandomInput)
{
    std::mt19937 rng(17);
    const std::size_t prepared = 256;
    for (double sr : {44100.0, 48000.0}) {
        GroupFilterCore fast, plain;
        for (GroupFilterCore* f : {&fast, &plain}) {
            f->initialize();
            f->copyQConstantToInput();
            // Both are prepared for 256-sample blocks; some blocks below are shorter.
            f->prepare(sr, static_cast<double>(prepared));
        }
        PlainFilterBuffers fb(prepared), pb(prepared);
        std::uniform_int_distribution<int> size(1, static_cast<int>(prepared)), action(0, 9);
        std::uniform_real_distribution<double> filterValue(-100, 100);
        double counter = 0;
        for (int block = 0; block < 600; ++block) {
            // Prepared-size blocks (one check per block) and shorter ones (checks mid-block).
            const std::size_t n = block % 3 == 0 ? static_cast<std::size_t>(size(rng)) : prepared;
            const int a = action(rng);
            // Events land halfway into the block, so a change takes effect mid-block.
            const EventPosition at{counter, static_cast<double>(n / 2), sr};
            if (a == 0) {
                const double v = filterValue(rng);
                fast.receiveFilter(v, at);
                plain.receiveFilter(v, at);
            } else if (a == 1) { // a ramp list: the cutoff moves sample by sample
                // filterValue * 0.5 + 50 maps -100..100 onto 0..100 for both ramp targets.
                const double amounts[4] = {filterValue(rng) * 0.5 + 50, 3, filterValue(rng) * 0.5 + 50, 2};
                fast.receiveHighpassAmount(amounts, 4, at);
                plain.receiveHighpassAmount(amounts, 4, at);
            }
            // Silence now and then, so that tails ring out through silent input too.
            std::vector<double> in0 = noise(rng, n), in1 = noise(rng, n, 0.5);
            // Blocks 41 to 49 of every 50 are silent.
            if (block % 50 > 40)
                std::fill(in0.begin(), in0.end(), 0.0), std::fill(in1.begin(), in1.end(), 0.0);
            std::vector<double> f0(n), f1(n), p0(n), p1(n);
            fast.render(in0.data(), in1.data(), f0.data(), f1.data(), counter, sr, fb.view(), n);
            plainFilter(plain, in0.data(), in1.data(), p0.data(), p1.data(), counter, sr, pb, n);
            expectSame(f0.data(), p0.data(), n, "channel 0");
            expectSame(f1.data(), p1.data(), n, "channel 1");
            counter += static_cast<double>(n);
        }
        // Besides the samples, the end states must match, so a later block could not drift apart.
        for (int i = 0; i < 2; ++i) {
            expectSameState(fast.lowpassState[i], plain.lowpassState[i]);
            expectSameState(fast.highpassState[i], plain.highpassState[i]);
        }
    }
}

TEST(OptimisedPaths, ASettledFilterSkipsSilenceWithoutLosingStep)
{
    // Two settled filters; one skips its silent blocks as the main patcher does (leaving out the
    // ones that repeat a block that changed nothing), the other renders them. Cutoff changes, a
    // ramp, a new Q and odd block sizes during the silence must leave both where rendering does.
    const double sr = 44100;
    GroupFilterCore skip, render;
    for (GroupFilterCore* f : {&skip, &render}) {
        f->initialize();
        f->copyQConstantToInput();
        f->prepare(sr, 128);
    }
    PlainFilterBuffers sb(128), rb(128);
    std::vector<double> zeros(128, 0.0), out0(128), out1(128);
    double counter = 0;
    std::mt19937 rng(5);
    int repeats = 0;
    for (int block = 0; block < 60; ++block) {
        // Every fourth block before block 30 has 77 samples instead of 128.
        const std::size_t n = block % 4 == 3 && block < 30 ? 77 : 128;
        if (block == 40)
            skip.minimumQ = render.minimumQ = 0.5;
        if (block == 50)
            skip.qInput = render.qInput = 2.5;
        if (block == 55) {
            const double amount = 80;
            for (GroupFilterCore* f : {&skip, &render})
                f->receiveHighpassAmount(&amount, 1, {counter, 0, sr});
        }
        if (block == 5 || block == 20) {
            for (GroupFilterCore* f : {&skip, &render})
                f->receiveFilter(block == 5 ? -60 : 30, {counter, 10, sr});
        }
        if (block == 12) {
            const double amounts[2] = {70, 20};
            for (GroupFilterCore* f : {&skip, &render})
                f->receiveLowpassAmount(amounts, 2, {counter, 3, sr});
        }
        // Asserted before every block, so none of the changes made during silence may leave the
        // filter unsettled.
        ASSERT_TRUE(skip.settled());
        // A true result means the block repeats one that changed nothing, so the skipping filter
        // does no work at all. Otherwise it advances its lines and state without input.
        if (skip.repeatsQuietBlock(sr, n))
            ++repeats;
        else
            skip.renderSilent(counter, sr, sb.view(), n);
        render.render(zeros.data(), zeros.data(), out0.data(), out1.data(), counter, sr, rb.view(), n);
        // Silent input must give silent output from the rendering filter; only channel 0 is
        // checked.
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_EQ(out0[k], 0.0) << k;
        counter += static_cast<double>(n);
    }
    // More than 20 of the 60 blocks took the do-nothing branch, so the test did exercise it.
    EXPECT_GT(repeats, 20);
    // Section states, coefficients and the lowpass cutoff line must agree after the silence.
    EXPECT_TRUE(skip.lowpass.sameState(render.lowpass));
    EXPECT_TRUE(skip.highpass.sameState(render.highpass));
    EXPECT_EQ(skip.lowpass.coefficients(), render.lowpass.coefficients());
    EXPECT_EQ(skip.lowpassLine.value(), render.lowpassLine.value());
    // Sound after the silence: both filters give the same bits.
    std::vector<double> in = noise(rng, 128), s0(128), s1(128);
    skip.render(in.data(), in.data(), s0.data(), s1.data(), counter, sr, sb.view(), 128);
    render.render(in.data(), in.data(), out0.data(), out1.data(), counter, sr, rb.view(), 128);
    expectSame(s0.data(), out0.data(), 128, "after silence");
}

// runSvfSeriesPair runs lowpass then highpass on both channels in one pass; the reference is two
// paired passes.
TEST(OptimisedPaths, SeriesPairMatchesTheSectionsOneAfterTheOther)
{
    std::mt19937 rng(3);
    const std::size_t n = 300;
    const auto low = computeSvfCoefficients(900, 0.8, kFilterLowpass, 6.283185307179586 / 48000);
    const auto high = computeSvfCoefficients(120, 0.8, kFilterHighpass, 6.283185307179586 / 48000);
    std::vector<double> in0 = noise(rng, n), in1 = noise(rng, n);
    SvfState a[2], h[2], pa[2], ph[2];
    // Nonzero starting states on one channel of each section make any lane mix-up show.
    a[0].s2 = pa[0].s2 = 0.3; // a state carried over from an earlier block
    h[1].s1 = ph[1].s1 = -0.2;
    std::vector<double> out0(n), out1(n), mid0(n), mid1(n), ref0(n), ref1(n);
    runSvfSeriesPair(in0.data(), in1.data(), low, high, out0.data(), out1.data(), a, h, n);
    runSvfPairConstant(in0.data(), in1.data(), low, mid0.data(), mid1.data(), pa[0], pa[1], n);
    // The highpass pass takes channel 1 as its first lane, with states swapped to match.
    runSvfPairConstant(mid1.data(), mid0.data(), high, ref1.data(), ref0.data(), ph[1], ph[0], n);
    expectSame(out0.data(), ref0.data(), n, "channel 0");
    expectSame(out1.data(), ref1.data(), n, "channel 1");
    for (int i = 0; i < 2; ++i) {
        expectSameState(a[i], pa[i]);
        expectSameState(h[i], ph[i]);
    }
    // One scratch buffer for both outputs keeps channel 0, as the two-pass form does.
    std::vector<double> shared(n);
    // Both outputs alias one buffer, and the result must equal channel 0, so channel 0's write
    // lands after channel 1's.
    runSvfSeriesPair(in0.data(), in1.data(), low, high, shared.data(), shared.data(), a, h, n);
    // pa and ph were advanced the same way as a and h above, so both forms start this second block
    // from equal states.
    runSvfPairConstant(in0.data(), in1.data(), low, mid0.data(), mid1.data(), pa[0], pa[1], n);
    runSvfPairConstant(mid1.data(), mid0.data(), high, ref1.data(), ref0.data(), ph[1], ph[0], n);
    expectSame(shared.data(), ref0.data(), n, "shared output");
}

// ---- voice: player, declick per channel, gain lines, multiply

TEST(OptimisedPaths, VoiceMatchesThePlainStepsThroughTriggersSilenceAndRestarts)
{
    std::mt19937 rng(11);
    const double sr = 44100;
    const std::size_t maxBlock = 200;
    std::uniform_real_distribution<float> sampleValue(-1, 1);
    // Short samples and rare triggers: the voices end, fade out and rest between hits.
    std::vector<float> stereo(2 * 800), mono(500);
    for (float& v : stereo)
        v = sampleValue(rng);
    for (float& v : mono)
        v = sampleValue(rng);
    // Two stereo views differing only in sample rate, one of them unlike the 44100 render rate,
    // plus a mono view.
    const SampleView views[] = {
        {stereo.data(), 800, 2, 44100}, {stereo.data(), 800, 2, 48000}, {mono.data(), 500, 1, 44100}};

    GroupVoiceCore fast, plain;
    fast.initialize();
    plain.initialize();
    std::vector<double> fb[3], pb[3];
    for (int i = 0; i < 3; ++i)
        fb[i].resize(maxBlock), pb[i].resize(maxBlock);
    std::uniform_int_distribution<int> size(1, static_cast<int>(maxBlock)), action(0, 40), slot(0, 2);
    std::uniform_real_distribution<double> unit(0, 1);
    double counter = 0;
    int view = 0;
    int idleBlocks = 0;
    for (int block = 0; block < 1500; ++block) {
        const std::size_t n = static_cast<std::size_t>(size(rng));
        const EventPosition at{counter, static_cast<double>(n / 3), sr};
        const int a = action(rng);
        if (a == 0) { // a trigger: velocity, pitch, pan, gain offset, then the start
            view = slot(rng);
            // Pitch in -6..0, pan in 0..1, gain offset in -6..6 and start in 0..1, in the order
            // the comment above gives.
            const double items[5] = {0, -6 * unit(rng), unit(rng), 12 * unit(rng) - 6, unit(rng)};
            for (GroupVoiceCore* v : {&fast, &plain}) {
                v->applyTriggerItems(items, 5, at);
                // Armed at n/3, the same offset the event position carries.
                v->latchPitchAndArm(static_cast<std::int64_t>(n / 3));
            }
        } else if (a == 1) {
            const double g = unit(rng);
            fast.setGain(g, at);
            plain.setGain(g, at);
        }
        std::vector<double> f0(n), f1(n), p0(n), p1(n);
        // Counted before rendering, from the state this block starts in.
        idleBlocks += fast.idle();
        fast.render(views[view], sr, counter, {fb[0].data(), fb[1].data(), fb[2].data()}, f0.data(), f1.data(), n);

        // The plain steps: the player writes left, right and its read position into pb. Each
        // channel is declicked in place against that position, then the gain lines are rendered
        // and multiplied in.
        plain.player.play(views[view], sr, pb[0].data(), pb[1].data(), pb[2].data(), n);
        declickChannel(pb[0].data(), pb[2].data(), pb[0].data(), n, plain.leftDeclick);
        declickChannel(pb[1].data(), pb[2].data(), pb[1].data(), n, plain.rightDeclick);
        plain.leftGain.render(p0.data(), n, counter);
        plain.rightGain.render(p1.data(), n, counter);
        for (std::size_t k = 0; k < n; ++k) {
            p0[k] = pb[0][k] * p0[k];
            p1[k] = pb[1][k] * p1[k];
        }
        expectSame(f0.data(), p0.data(), n, "left");
        expectSame(f1.data(), p1.data(), n, "right");
        // Internal state must agree too: read index, left fade countdown and the right declick's
        // last output.
        ASSERT_EQ(fast.player.readIndex, plain.player.readIndex);
        ASSERT_EQ(fast.leftDeclick.fadeCountdown, plain.leftDeclick.fadeCountdown);
        ASSERT_TRUE(sameValue(fast.rightDeclick.lastOutput, plain.rightDeclick.lastOutput));
        counter += static_cast<double>(n);
    }
    // The idle path was taken in more than 100 of the 1500 blocks.
    EXPECT_GT(idleBlocks, 100); // the idle skip was taken as well
}

TEST(OptimisedPaths, FusedDeclickAndGainMatchTheStepsApart)
{
    std::mt19937 rng(23);
    const std::size_t n = 500;
    std::vector<double> in0 = noise(rng, n), in1 = noise(rng, n), pos(n);
    for (std::size_t k = 0; k < n; ++k) // runs, a restart, a stop and a stretch at rest
        pos[k] = k < 30 ? 0 : k < 200 ? (k - 30) * 0.003 : k < 320 ? (k - 200) * 0.002 : k < 330 ? 0.9 : 0;
    DeclickState a, b, pa, pb;
    // Both channels share their position history; only the left is given a last output, 0.25.
    a.lastPosition = b.lastPosition = pa.lastPosition = pb.lastPosition = 0.4;
    a.lastDifference = b.lastDifference = pa.lastDifference = pb.lastDifference = 0.003;
    a.lastOutput = pa.lastOutput = 0.25;
    std::vector<double> out0(n), out1(n), ref0(n), ref1(n);
    // A true result means the fused call handled the block.
    ASSERT_TRUE(declickChannelsScaled(in0.data(), in1.data(), pos.data(), out0.data(), out1.data(), n, a, b, 0.7, 0.3));
    declickChannel(in0.data(), pos.data(), ref0.data(), n, pa);
    declickChannel(in1.data(), pos.data(), ref1.data(), n, pb);
    for (std::size_t k = 0; k < n; ++k) {
        ref0[k] *= 0.7;
        ref1[k] *= 0.3;
    }
    expectSame(out0.data(), ref0.data(), n, "left");
    expectSame(out1.data(), ref1.data(), n, "right");
    // Channels that followed different positions are left to the two steps.
    DeclickState apart = pb;
    apart.lastPosition = 0.1;
    EXPECT_FALSE(
        declickChannelsScaled(in0.data(), in1.data(), pos.data(), out0.data(), out1.data(), n, pa, apart, 1, 1));
}

// ---- two-lane reads and peaks

TEST(OptimisedPaths, StereoCubicReadMatchesEachChannelAlone)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> v(-1, 1);
    std::vector<float> data(2 * 64);
    for (float& x : data)
        x = v(rng);
    const SampleView view{data.data(), 64, 2, 44100};
    std::uniform_real_distribution<double> index(0, 64);
    for (int i = 0; i < 2000; ++i) {
        // The first ten reads step by 0.4 from 60 to 63.6 in the 64-frame view.
        const double r = i < 10 ? 60 + i * 0.4 : index(rng); // the wrap near the end included
        double both[2];
        interpolateCubicChannels(view, 2, r, both);
        ASSERT_TRUE(sameValue(both[0], interpolateCubic(view, 0, r))) << r;
        ASSERT_TRUE(sameValue(both[1], interpolateCubic(view, 1, r))) << r;
    }
}

// Sizes 1 and 2 get no NaN or negative zero; the others get both.
TEST(OptimisedPaths, MeterPeakMatchesTheScalarScan)
{
    std::mt19937 rng(29);
    for (std::size_t n : {1u, 2u, 7u, 64u, 333u}) {
        std::vector<double> l = noise(rng, n, 2), r = noise(rng, n, 2);
        if (n > 3) {
            // The NaN goes two below n rounded down to even: n = 7 puts it at index 4, and n = 333
            // at 330.
            l[(n & ~std::size_t{1}) - 2] = std::nan(""); // a NaN never wins, in either form
            r[n - 1] = -0.0;
        }
        LevelMeter meter;
        meter.prepare(double(n) * 20); // a report after this block: the peak comes out
        ASSERT_TRUE(meter.processBlock(l.data(), r.data(), n));
        double peak = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // The mid signal is written as l + (r - l) * 0.5 to match the meter bit for bit. A NaN
            // fails the comparison, so it never becomes the peak.
            const double a = std::fabs(l[k] + (r[k] - l[k]) * 0.5);
            if (a > peak)
                peak = a;
        }
        EXPECT_TRUE(sameValue(meter.reportValue(), peak)) << n;
    }
}

// ---- looper: a block that does not record reads only at its snapshots

TEST(OptimisedPaths, LooperDeferredReadingMatchesThePlainSteps)
{
    ClockMidiRecorder engine;
    EventTarget* target = reinterpret_cast<EventTarget*>(&engine);
    std::mt19937 rng(31);
    // The fast looper writes into loop and the plain one into its copy; the two buffers are
    // compared at the end.
    std::vector<double> loop = noise(rng, 4800), plainLoop = loop;
    std::vector<double> running(256);
    FaderLooper fast, plain;
    fast.prepare(256);
    plain.prepare(256);
    for (FaderLooper* l : {&fast, &plain}) {
        l->faderValue = 0.6;
        l->setLooperBars(3);
    }
    std::vector<double> smoothed(256), phase(256), cycle(256), position(256), playback(256);
    std::vector<double> plainSnapshots;
    double time = 0;
    for (int block = 0; block < 200; ++block) {
        // The transport runs, stops for whole blocks, and starts inside a block.
        for (std::size_t k = 0; k < running.size(); ++k)
            running[k] = (block / 20) % 2 == 0 || (block % 20 == 19 && k > 100) ? 1 : 0;
        if (block == 60)
            fast.idleTimedOut(), plain.idleTimedOut(); // recording ends
        if (block == 150)
            fast.faderMoved(0.2, 120), plain.faderMoved(0.2, 120); // and starts again
        LooperTransport transport;
        transport.tempo = block >= 180 && block < 190 ? 0 : 120; // no usable period for a while
        transport.barRate = 0.5;
        // Beats at 120 bpm are two per second, so block 10 starts at 10 * 256 * 2 / 44100, about
        // 0.116.
        transport.beatTime = block * 256 * 2.0 / 44100;
        transport.running = running.data();
        fast.processBlock(256, transport, 44100, loop.data(), loop.size(), engine, target, time);

        // The plain chain smooths the fader, runs the bar phasor and derives cycle and loop
        // position. It then reads, takes snapshots and writes last, so each block plays the loop
        // as it was before this block records into it.
        plain.smoothFader(smoothed.data(), 256, 44100);
        plain.runBarPhasor(phase.data(), 256, transport, 44100);
        plain.runCycle(phase.data(), cycle.data(), 256);
        plain.loopPosition(cycle.data(), position.data(), 256);
        FaderLooper::read(position.data(), playback.data(), 256, plainLoop.data(), plainLoop.size());
        plain.takeSnapshots(playback.data(), 256, 44100, [&](double v) { plainSnapshots.push_back(v); });
        plain.write(position.data(), smoothed.data(), 256, plainLoop.data(), plainLoop.size());

        // Playback is compared sample by sample every block, along with the fader, cycle and bar
        // phase.
        expectSame(fast.playbackSignal(), playback.data(), 256, "playback");
        ASSERT_EQ(fast.smoothedFader, plain.smoothedFader) << block;
        ASSERT_TRUE(sameValue(fast.cycle, plain.cycle)) << block;
        ASSERT_TRUE(sameValue(fast.barPhase, plain.barPhase)) << block;
        // Milliseconds per 256-sample block at 44.1 kHz, about 5.805.
        time += 256 * 1000 / 44100.0;
    }
    // The fast form posts its snapshots as engine clocks and the plain one through the callback;
    // their counts and values must agree.
    ASSERT_EQ(engine.clocks.size(), plainSnapshots.size());
    for (std::size_t i = 0; i < plainSnapshots.size(); ++i)
        ASSERT_TRUE(sameValue(engine.clocks[i].value, plainSnapshots[i])) << i;
    expectSame(loop.data(), plainLoop.data(), loop.size(), "loop");
    EXPECT_EQ(fast.smoothedFader, plain.smoothedFader);
    EXPECT_EQ(fast.cycle, plain.cycle);
}

} // namespace
} // namespace patchrt
