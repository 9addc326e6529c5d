/*
 * Checks the sound building blocks of the patch. interpolateCubic is tested against four-point
 * weights and for index wrap-around. SamplePlayer is tested for sample-exact armed starts,
 * playback length against the step, mono output, buffers too short to play, the end of a sample,
 * and steps that are not finite. The declick functions are tested for the fade after a position
 * jump and for a two-channel form that must match two single-channel runs exactly.
 */
#include "patch/sound/cubic_interpolation.h"
#include "patch/sound/declick.h"
#include "patch/sound/sample_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using patchrt::SamplePlayer;
using patchrt::SampleView;

struct Rendered {
    std::vector<double> left, right, position;
};

Rendered play(SamplePlayer& player, const SampleView& view, std::size_t n, double sr = 44100)
{
    // Every output is prefilled with -9, so any sample the player fails to write shows up as -9
    // instead of passing as silence.
    Rendered r{std::vector<double>(n, -9), std::vector<double>(n, -9), std::vector<double>(n, -9)};
    player.play(view, sr, r.left.data(), r.right.data(), r.position.data(), n);
    return r;
}

// Stereo ramp: frame f holds f + 1 on the left and -(f + 1) on the right.
std::vector<float> stereoRamp(std::size_t frames)
{
    // Frames are interleaved left, right. Values start at 1, so a played frame is never 0, and
    // silence and frame 0 can be told apart.
    std::vector<float> data(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        data[2 * f] = static_cast<float>(f + 1);
        data[2 * f + 1] = -static_cast<float>(f + 1);
    }
    return data;
}

TEST(InterpolateCubic, MatchesTheFourPointWeights)
{
    const std::vector<float> data = {2, -1, 4, 8, 3};
    const SampleView view{data.data(), 5, 1, 44100};
    struct Case {
        double x, w0, w1, w2, w3;
    };
    // Each case gives the weights on frames 0 to 3, with the point between the second and third
    // frame. At x = 0 the result is frame 1 (-1). At x = 0.5: -0.0625·2 + 0.5625·(-1) + 0.5625·4 -
    // 0.0625·8 = 1.0625.
    const Case cases[] = {
        {0.0, 0, 1, 0, 0},
        {0.5, -0.0625, 0.5625, 0.5625, -0.0625},
        {0.25, -0.1666667 * 0.25 * 0.75 * 1.75, 0.5 * 1.25 * 0.75 * 1.75, 0.5 * 1.25 * 0.25 * 1.75,
         -0.1666667 * 1.25 * 0.25 * 0.75},
    };
    for (const auto& c : cases) {
        const double expected = c.w0 * 2 + c.w1 * -1 + c.w2 * 4 + c.w3 * 8;
        EXPECT_NEAR(patchrt::interpolateCubic(view, 0, c.x), expected, 1e-6) << c.x;
    }
}

TEST(InterpolateCubic, IndicesWrapModuloTheLengthEvenForTwoFrames)
{
    const std::vector<float> two = {1, 3};
    const SampleView view{two.data(), 2, 1, 44100};
    // r = 1.5 reads frames 1, 0, 1, 0 (wrapped), i.e. values 3, 1, 3, 1.
    EXPECT_NEAR(patchrt::interpolateCubic(view, 0, 1.5), -0.0625 * 3 + 0.5625 * 1 + 0.5625 * 3 - 0.0625 * 1, 1e-6);
    // Near the end of a longer sample the weights reach into its first frames.
    const std::vector<float> five = {10, 20, 30, 40, 50};
    const SampleView v5{five.data(), 5, 1, 44100};
    EXPECT_NEAR(patchrt::interpolateCubic(v5, 0, 3.5), -0.0625 * 40 + 0.5625 * 50 + 0.5625 * 10 - 0.0625 * 20, 1e-5);
}

// armStart(37) keeps samples 0 to 36 silent at position 0, and sample 37 plays frame 0, which is
// value 1. Sample 63 is 26 frames later and plays frame 26, which is 27. The position is frames
// read divided by the length, so 1/200 after one frame.
TEST(SamplePlayer, StartsSampleExactAtTheArmedOffsetWithDirectReads)
{
    const auto data = stereoRamp(200);
    const SampleView view{data.data(), 200, 2, 44100};
    SamplePlayer player;
    player.rate = 1;
    player.armStart(37);
    const auto r = play(player, view, 64);
    for (int k = 0; k < 37; ++k) {
        EXPECT_EQ(r.left[k], 0) << k;
        EXPECT_EQ(r.position[k], 0) << k;
    }
    EXPECT_EQ(r.left[37], 1);
    EXPECT_EQ(r.right[37], -1);
    EXPECT_EQ(r.left[63], 27);
    EXPECT_DOUBLE_EQ(r.position[38], 1.0 / 200);
}

TEST(SamplePlayer, PlaybackLengthFollowsTheStep)
{
    struct Case {
        double rate, bufferRate, hostRate;
        std::size_t expectedSamples;
    };
    // The step is rate × bufferRate / hostRate, and the sounding length is ceil(frames / step).
    // For example, 1000 / (48000 / 44100) = 918.75, which gives 919. The 4096-sample run covers
    // the longest case, 2000, and the constant 0.5 data keeps every played sample non-zero.
    const Case cases[] = {
        {1, 44100, 44100, 1000},   {2, 44100, 44100, 500}, // +12 semitones
        {0.5, 44100, 44100, 2000},                         // -12 semitones
        {1, 48000, 48000, 1000},   {1, 48000, 44100, 919}, // ceil(1000 / (48000 / 44100))
    };
    std::vector<float> data(1000, 0.5f);
    const SampleView base{data.data(), 1000, 1, 0};
    for (const auto& c : cases) {
        SampleView view = base;
        view.sampleRate = c.bufferRate;
        SamplePlayer player;
        player.rate = c.rate;
        player.armStart(0);
        const auto r = play(player, view, 4096, c.hostRate);
        std::size_t sounding = 0;
        for (double p : r.left)
            sounding += p != 0;
        EXPECT_EQ(sounding, c.expectedSamples) << c.rate << " " << c.bufferRate << " " << c.hostRate;
        EXPECT_FALSE(player.playing);
    }
}

// A 48000 buffer at host rate 44100 makes the step differ from one, so the first output already
// reads the interpolation window and returns frame 1 (value 2). At equal rates the direct read
// gives frame 0 (value 1).
TEST(SamplePlayer, ABufferFasterThanTheHostTakesTheInterpolatedPathFromFrameOne)
{
    const auto data = stereoRamp(100);
    const SampleView view{data.data(), 100, 2, 48000};
    SamplePlayer player;
    player.armStart(0);
    const auto r = play(player, view, 4);
    EXPECT_NEAR(r.left[0], 2, 1e-6); // frame 1 at position 0
    const SampleView same{data.data(), 100, 2, 44100};
    SamplePlayer direct;
    direct.armStart(0);
    EXPECT_EQ(play(direct, same, 4).left[0], 1);
}

TEST(SamplePlayer, AMonoBufferSoundsOnTheFirstChannelOnly)
{
    std::vector<float> data(50, 0.25f);
    const SampleView view{data.data(), 50, 1, 44100};
    SamplePlayer player;
    player.armStart(0);
    const auto r = play(player, view, 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(r.left[k], 0.25);
        EXPECT_EQ(r.right[k], 0);
    }
}

TEST(SamplePlayer, ABufferOfFewerThanTwoFramesIsSilentAndKeepsTheStartPending)
{
    std::vector<float> one = {0.9f};
    SamplePlayer player;
    // armStart(n) sets the countdown to n + 1, so 11 here. The same player is passed both short
    // views, and the unchanged 11 after each shows the countdown is frozen, not just slowed.
    player.armStart(10);
    for (const SampleView& view : {SampleView{}, SampleView{one.data(), 1, 1, 44100}}) {
        const auto r = play(player, view, 32);
        for (int k = 0; k < 32; ++k) {
            EXPECT_EQ(r.left[k], 0);
            EXPECT_EQ(r.position[k], 0);
        }
        EXPECT_EQ(player.startCountdown, 11);
        EXPECT_TRUE(player.startPending);
    }
    // Once the buffer has data the armed start fires at its offset.
    const auto data = stereoRamp(64);
    const auto r = play(player, SampleView{data.data(), 64, 2, 44100}, 32);
    EXPECT_EQ(r.left[9], 0);
    EXPECT_EQ(r.left[10], 1);
}

TEST(SamplePlayer, TheEndOfTheSampleSilencesTheRestOfTheBlockAndFreezesTheCountdown)
{
    const auto data = stereoRamp(20);
    const SampleView view{data.data(), 20, 2, 44100};
    SamplePlayer player;
    player.armStart(0);
    play(player, view, 10); // frames 0..9
    player.armStart(30);    // a later start, armed while playing
    // The second block plays frames 10 to 19 in samples 0 to 9, finds the end at sample 10 and
    // writes zeros after it. The countdown armed at 31 loses 11 and leaves 20, so the next block
    // fires at sample 19.
    const auto r = play(player, view, 64);
    EXPECT_EQ(r.left[9], 20); // frames 10..19
    for (int k = 10; k < 64; ++k)
        EXPECT_EQ(r.left[k], 0);
    // Countdown ran for samples 0..10 only (the end was found at sample 10).
    EXPECT_EQ(player.startCountdown, 31 - 11);
    const auto next = play(player, view, 64);
    EXPECT_EQ(next.left[18], 0);
    EXPECT_EQ(next.left[19], 1);
}

TEST(SamplePlayer, ANonFiniteStepHoldsThePlayerSilent)
{
    const auto data = stereoRamp(20);
    // A NaN or infinite buffer rate makes the step non-finite. Every output must then stay zero
    // and readIndex must not move.
    for (double bufferRate : {std::nan(""), HUGE_VAL}) {
        SamplePlayer player;
        player.armStart(0);
        const auto r = play(player, SampleView{data.data(), 20, 2, bufferRate}, 16);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(r.left[k], 0);
        EXPECT_EQ(player.readIndex, 0);
    }
}

TEST(Declick, AJumpFadesFromTheLastOutputOverOneHundredSamples)
{
    patchrt::DeclickState state;
    state.lastOutput = 0.8;
    state.lastPosition = 0.5;
    state.lastDifference = 0.01; // moving forward
    std::vector<double> in(120, 0.2), pos(120), out(120);
    for (int k = 0; k < 120; ++k)
        pos[k] = k * 0.001; // restart at 0: a jump on the first sample
    // The held output is 0.8 against an input of 0.2, so the offset is 0.6. After the second jump
    // at sample 1 it shrinks by 0.01 per sample: out[k] = (1 - (k - 1)/100)·0.6 + 0.2, which
    // reaches the bare input at sample 101.
    patchrt::declickChannel(in.data(), pos.data(), out.data(), 120, state);
    // The position turns round twice (back to 0, then forward again): the second jump restarts
    // the fade from the output it had reached.
    EXPECT_DOUBLE_EQ(out[0], 0.8);
    EXPECT_DOUBLE_EQ(out[1], 0.8);
    EXPECT_DOUBLE_EQ(out[2], 0.99 * 0.6 + 0.2);
    EXPECT_DOUBLE_EQ(out[100], 0.01 * 0.6 + 0.2);
    EXPECT_DOUBLE_EQ(out[101], 0.2);
}

TEST(Declick, AStartFromRestRepeatsTheFirstOutputForOneSample)
{
    // A start counts as a jump: the first played value repeats on the next sample and the
    // step to the input fades out over the 99 after.
    patchrt::DeclickState state;
    // The position first moves at sample 2, which holds out[1] = 0.5. The offset 0.5 - 0.6 is then
    // scaled by 0.99 at sample 3 and added to the input 0.7.
    std::vector<double> in = {0, 0.5, 0.6, 0.7}, pos = {0, 0, 0.01, 0.02}, out(4);
    patchrt::declickChannel(in.data(), pos.data(), out.data(), 4, state);
    EXPECT_EQ(out[1], 0.5);
    EXPECT_DOUBLE_EQ(out[2], 0.5);
    EXPECT_DOUBLE_EQ(out[3], 0.99 * (0.5 - 0.6) + 0.7);
}

TEST(Declick, TheTwoChannelFormMatchesEachChannelAlone)
{
    // Positions with a start, a restart and a stop; channels with different signals.
    std::vector<double> pos, in0, in1;
    for (int k = 0; k < 400; ++k) {
        // Positions are still for 20 samples, ramp until 150, restart from 0 at 150, and stop at 0
        // from 300, so they hit a start, a restart and a stop.
        pos.push_back(k < 20 ? 0 : k < 150 ? (k - 20) * 0.004 : k < 300 ? (k - 150) * 0.004 : 0);
        in0.push_back(std::sin(k * 0.1));
        in1.push_back(std::cos(k * 0.07) * 0.5);
    }
    struct Case {
        patchrt::DeclickState left, right;
    };
    patchrt::DeclickState moved;
    moved.lastPosition = 0.7;
    moved.lastDifference = 0.01;
    moved.lastOutput = 0.3;
    const Case cases[] = {{{}, {}}, {moved, moved}, {moved, {}}}; // the last: states that differ
    for (const auto& c : cases) {
        // Both declick forms change the state passed to them, so each form gets its own copy of
        // the same starting state. The results are compared exactly, not within a tolerance.
        patchrt::DeclickState a = c.left, b = c.right, pa = c.left, pb = c.right;
        std::vector<double> out0(400), out1(400), ref0(400), ref1(400);
        patchrt::declickChannels(in0.data(), in1.data(), pos.data(), out0.data(), out1.data(), 400, pa, pb);
        patchrt::declickChannel(in0.data(), pos.data(), ref0.data(), 400, a);
        patchrt::declickChannel(in1.data(), pos.data(), ref1.data(), 400, b);
        EXPECT_EQ(out0, ref0);
        EXPECT_EQ(out1, ref1);
        EXPECT_EQ(pb.lastOutput, b.lastOutput);
        EXPECT_EQ(pb.fadeCountdown, b.fadeCountdown);
    }
}

} // namespace
