/*
 * Tests of the patch's sound core, each driving a SoundRig through whole blocks: sample-exact
 * triggers and their declick, playback length against pitch and buffer rate, the velocity, pan and
 * gain curves, filter responses, the master ramps, the meter reports, the kit buffer views, and
 * allocation-free blocks. Loaded buffers reach the patch only at the start of the next block, so
 * most tests run one block between loading and triggering. A trigger is placed at a sample offset
 * of the following block. The test then reads that block's shared signal buffers, which hold group
 * 8's voice because it runs last.
 */
#include "tests/patch/sound_rig.h"

#include "patch/presets/parameter_table.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace patchrt {
namespace {

// The per-channel factor at a centred pan, about 0.7071; the cases below build on it.
const double kHalf = std::sqrt(0.5);

// Both channels hold the same value in every frame; the lambdas capture by reference, which holds
// because stereoFrames calls them before it returns.
std::vector<float> constantFrames(std::size_t frames, float value)
{
    return stereoFrames(
        frames, [&](std::size_t) { return value; }, [&](std::size_t) { return value; });
}

// A rig whose master ramps have settled after the start-up pass (10 ms).
struct SettledRig : SoundRig {
    // Two start-up blocks of 512 at 44.1 kHz cover 1024 samples, past the 10 ms (441 samples) the
    // master ramps need.
    explicit SettledRig(double sr = 44100, Index blockSize = 512) : SoundRig(sr, blockSize) { runBlocks(2); }
};

// Group 8's voice is the last one the block runs, so the shared voice buffers hold its output.
const SampleValue* voiceLeft(SoundRig& rig)
{
    return rig.signal(SignalState::kVoiceLeft);
}
const SampleValue* voiceRight(SoundRig& rig)
{
    return rig.signal(SignalState::kVoiceRight);
}

// The loaded ramp has frame f at (f+1)/1000 on the left and its negative on the right, so every
// output sample shows which frame it came from.
TEST(SoundCore, ATriggerAtABlockOffsetStartsSampleExactWithTheDeclick)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(
        0,
        stereoFrames(
            1000, [](std::size_t f) { return (f + 1) / 1000.0; }, [](std::size_t f) { return -(f + 1.0) / 1000.0; }),
        2, 44100));
    // This block only delivers the loaded buffer to the patch; a trigger before it would find the
    // slot empty.
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0.5, 0, 1}, 37);
    rig.runBlocks(1);

    const SampleValue* l = voiceLeft(rig);
    const SampleValue* r = voiceRight(rig);
    for (int k = 0; k < 37; ++k)
        ASSERT_EQ(l[k], 0) << k;
    // The float literals are widened to double so they equal the float values stored in the sample
    // data exactly.
    const double f0 = 0.001f, f1 = 0.002f, f2 = 0.003f;
    EXPECT_DOUBLE_EQ(l[37], kHalf * f0);
    EXPECT_DOUBLE_EQ(r[37], -kHalf * f0);
    EXPECT_DOUBLE_EQ(l[38], kHalf * f0); // the position starting to move is a jump: frame 0 repeats
    EXPECT_NEAR(l[39], kHalf * (0.99 * (f0 - f1) + f2), 1e-12);
    // The fade factor drops by 0.01 per sample from 0.99 at sample 39, so it reaches 0.01 at
    // sample 137, which plays frame 100 (0.101).
    EXPECT_NEAR(l[38 + 99], kHalf * (0.01 * (f0 - f1) + 0.101f), 1e-9); // the last faded sample
    EXPECT_NEAR(l[38 + 100], kHalf * 0.102f, 1e-9);
    // From sample 38 on, sample k plays frame k-38, so sample 511 plays frame 473 and its value is
    // (473+1)/1000 = 0.475.
    EXPECT_NEAR(l[511], kHalf * 0.475f, 1e-9);

    // At the output the filters and the master gain follow, causal: silent up to the offset.
    const std::vector<float> out = rig.lastLeft();
    for (int k = 0; k < 37; ++k)
        ASSERT_EQ(out[k], 0.0f) << k;
    EXPECT_NE(out[37], 0.0f);
}

// Slot 8 feeds lane A of the right row. A fader change stamped 100 samples into the next block
// must produce sound from sample 100, with both channels silent before it.
TEST(SoundCore, AFaderCrossingSoundsFromItsOwnSampleOffset)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(8, constantFrames(4000, 0.5f), 2, 44100)); // "TRIG_01R": lane A of the right row
    rig.set(params::kQuantize, 7);                                  // "Off": released at once
    rig.runBlocks(1);
    // The timestamp converts 100 samples to milliseconds at 44.1 kHz, which places the change at
    // sample 100 of the block that runs next.
    rig.core.setParameterValue(params::kFader, 0.05, rig.now() + 100 * 1000.0 / 44100);
    rig.runBlocks(1);
    const std::vector<float> left = rig.lastLeft(), right = rig.lastRight();
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(left[k], 0.0f) << k;
        ASSERT_EQ(right[k], 0.0f) << k;
    }
    EXPECT_NE(left[100], 0.0f);
    EXPECT_NE(right[100], 0.0f);
}

// Six blocks are 3072 samples, enough for the longest case of 2000 frames plus the two held
// samples. Example: a 44.1 kHz buffer in a 48 kHz host steps by 44100/48000, so its 1000 frames
// last 1000 × 48000/44100 ≈ 1088.4 samples, counted as 1089.
TEST(SoundCore, PlaybackLengthFollowsPitchAndTheBufferRate)
{
    struct Case {
        double hostRate, bufferRate, groupPitch, globalPitch;
        int expectedFrames;
    };
    const Case cases[] = {
        {44100, 44100, 0, 0, 1000},   {44100, 44100, 12, 0, 500}, // twice as fast
        {44100, 44100, -12, 0, 2000},                             // half as fast
        {44100, 44100, 7, 5, 500},                                // group and global pitch add
        {44100, 48000, 0, 0, 919}, // 48 kHz buffer in a 44.1 kHz host: step 48000 / 44100
        {48000, 44100, 0, 0, 1089},
    };
    for (const auto& c : cases) {
        SettledRig rig(c.hostRate, 512);
        ASSERT_TRUE(rig.load(0, constantFrames(1000, 0.5f), 2, c.bufferRate));
        rig.set(params::kGroup8Pitch, c.groupPitch);
        rig.set(params::kGlobalPitch, c.globalPitch);
        rig.runBlocks(1);
        rig.trigger(8, {0, 0, 0, 0, 1}, 0);
        int level = 0;
        for (int b = 0; b < 6; ++b) {
            rig.runBlocks(1);
            for (Index k = 0; k < 512; ++k)
                level += std::fabs(voiceLeft(rig)[k] - 0.5) < 1e-6;
        }
        // Two more than the frames played: the stop and the position coming to rest are both
        // jumps, and each holds the last output for a sample.
        EXPECT_EQ(level, c.expectedFrames + 2) << c.hostRate << " " << c.bufferRate << " " << c.groupPitch;
    }
}

// After one block the read index stands at 512. The pitch set afterwards leaves the step at 1, so
// the next block ends at 1024 rather than 1536. The retrigger restarts from frame 0 with the
// doubled step, so one block again ends at 1024.
TEST(SoundCore, PitchChangesWhileSoundingWaitForTheNextTrigger)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(3000, 0.5f), 2, 44100));
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0, 0, 1}, 0);
    rig.runBlocks(1);
    rig.set(params::kGroup8Pitch, 12);
    rig.runBlocks(1);
    EXPECT_DOUBLE_EQ(rig.patch().voiceOfGroup(8)->voice().player.readIndex, 1024);
    rig.trigger(8, {0, 0, 0, 0, 1}, 0);
    rig.runBlocks(1);
    EXPECT_DOUBLE_EQ(rig.patch().voiceOfGroup(8)->voice().player.readIndex, 1024);
}

// The expected levels follow 10^(dB/20): velocity 0.5 gives 0.251189 (-12 dB) and velocity 0 gives
// 0.0630957 (-24 dB). Pan 0 is fully left, 1 fully right and 0.5 kHalf on each side.
TEST(SoundCore, VelocityAndPanScaleTheTwoChannels)
{
    struct Case {
        double velocity, pan, left, right;
    };
    const Case cases[] = {
        {1, 0, 1, 0}, {0.5, 0, 0.251189, 0},  {0, 0, 0.0630957, 0},
        {1, 1, 0, 1}, {1, 0.5, kHalf, kHalf}, {0.5, 0.5, 0.251189 * kHalf, 0.251189 * kHalf},
    };
    for (const auto& c : cases) {
        SettledRig rig;
        ASSERT_TRUE(rig.load(0, constantFrames(4000, 0.5f), 2, 44100));
        rig.runBlocks(1);
        rig.trigger(8, {0, 0, c.pan, 0, c.velocity}, 0);
        rig.runBlocks(2);
        EXPECT_NEAR(voiceLeft(rig)[300], 0.5 * c.left, 1e-6) << c.velocity << " " << c.pan;
        EXPECT_NEAR(voiceRight(rig)[300], 0.5 * c.right, 1e-6) << c.velocity << " " << c.pan;
        // A side the pan closes stays exactly silent through the filter and the master stage.
        const std::vector<float> out = c.left == 0 ? rig.lastLeft() : rig.lastRight();
        if (c.left == 0 || c.right == 0)
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    }
}

// The group's -6 dB and the trigger's -6 dB add up to -12 dB, so the voice plays 0.5 × 10^(-0.6) ≈
// 0.1256.
TEST(SoundCore, GainOffsetOfTheTriggerAddsToTheGroupGain)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(4000, 0.5f), 2, 44100));
    rig.set(params::kGroup8Gain, -6);
    rig.runBlocks(1);
    rig.trigger(8, {0, -6, 0, 0, 1}, 0);
    rig.runBlocks(2);
    EXPECT_NEAR(voiceLeft(rig)[300], 0.5 * std::pow(10.0, -12 * 0.05), 1e-9);
}

// The first trigger, at sample 10, would sound on the left; the left staying zero for the whole
// block shows it was replaced. The second trigger (slot 1, pan 1) alone sounds, on the right from
// sample 100.
TEST(SoundCore, OnlyTheLaterOfTwoTriggersInOneBlockTakesEffect)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(2000, 0.25f), 2, 44100));
    ASSERT_TRUE(rig.load(1, constantFrames(2000, 0.75f), 2, 44100));
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0, 0, 1}, 10);
    rig.trigger(8, {1, 0, 1, 0, 1}, 100);
    rig.runBlocks(1);
    for (int k = 0; k < 512; ++k) {
        ASSERT_EQ(voiceLeft(rig)[k], 0) << k;
        if (k < 100)
            ASSERT_EQ(voiceRight(rig)[k], 0) << k;
    }
    EXPECT_DOUBLE_EQ(voiceRight(rig)[100], 0.75);
    EXPECT_DOUBLE_EQ(voiceRight(rig)[511], 0.75);
    EXPECT_EQ(rig.patch().voiceOfGroup(8)->selectedSlot(), 1u);
}

// An empty slot gives silence both at the voice and at the rig's output. An index outside the kit
// keeps slot 0 selected and restarts it: one block later the read index is 512, not 1536.
TEST(SoundCore, AMissingSlotIsSilentAndAnUnknownSlotRestartsTheSelectedOne)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(20000, 0.5f), 2, 44100));
    rig.runBlocks(1);
    rig.trigger(8, {5, 0, 0, 0, 1}, 0); // slot 5 holds nothing
    rig.runBlocks(3);
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ(voiceLeft(rig)[k], 0);
    EXPECT_TRUE(std::all_of(rig.output.begin(), rig.output.end(), [](float v) { return v == 0; }));

    rig.trigger(8, {0, 0, 0, 0, 1}, 0);
    rig.runBlocks(2);
    rig.trigger(8, {40, 0, 0, 0, 1}, 0); // outside 0..27: the selection stays, slot 0 restarts
    rig.runBlocks(1);
    EXPECT_EQ(rig.patch().voiceOfGroup(8)->selectedSlot(), 0u);
    EXPECT_DOUBLE_EQ(rig.patch().voiceOfGroup(8)->voice().player.readIndex, 512);
}

// Gain in dB from group 8's voice output to its filter output for a sine sample, once settled.
double filterGainDb(double sr, double filter, double frequency)
{
    // Returns 10·log10 of the output energy over the input energy, a power ratio in dB. The first
    // third of the blocks is skipped so the filter has settled before measuring.
    SettledRig rig(sr, 512);
    const std::size_t frames = static_cast<std::size_t>(sr * 3);
    auto sine = [&](std::size_t f) { return 0.5 * std::sin(6.283185307179586 * frequency * f / sr); };
    EXPECT_TRUE(rig.load(0, stereoFrames(frames, sine, sine), 2, sr));
    rig.set(params::kGroup8Filter, filter);
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0.5, 0, 1}, 0);
    double in = 0, out = 0;
    // One block fewer than the three-second sample holds, so every measured block is still inside
    // the sample.
    const int blocks = static_cast<int>(frames / 512) - 1;
    for (int b = 0; b < blocks; ++b) {
        rig.runBlocks(1);
        if (b < blocks / 3)
            continue;
        const SampleValue* v = rig.signal(SignalState::kVoiceLeft);
        // The filter buffers are numbered from group 1, so adding 7 selects group 8's filter.
        const SampleValue* f = rig.signal(static_cast<SignalState::Buffer>(SignalState::kFilterLeft1 + 7));
        for (int k = 0; k < 512; ++k) {
            in += v[k] * v[k];
            out += f[k] * f[k];
        }
    }
    return 10 * std::log10(out / in);
}

TEST(SoundCore, FilterResponsesOfSinesFollowTheCutoffCurves)
{
    struct Case {
        double sr, filter, frequency, expectedDb;
    };
    // Filter 0 is expected to be flat (about 0.01 dB). The 0.1 dB tolerance absorbs the ripple
    // left in the measured span.
    const Case cases[] = {
        {44100, -50, 1000, -0.23}, {44100, -50, 5000, -23.18}, {44100, -25, 10000, -8.45}, {44100, 50, 1000, -5.63},
        {44100, 75, 5000, -6.2},   {48000, -50, 5000, -23.06}, {48000, 0, 5000, 0.01},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(filterGainDb(c.sr, c.filter, c.frequency), c.expectedDb, 0.1)
            << c.sr << " Hz, Filter " << c.filter << ", " << c.frequency << " Hz";
}

// The noise comes from a fixed seed, so each run sweeps the same signal. The test only asks that
// the output stays finite and below 4 while the cutoff moves at 22.05 and 32 kHz.
TEST(SoundCore, AFilterSweepStaysBoundedAtLowSampleRates)
{
    for (double sr : {22050.0, 32000.0}) {
        SettledRig rig(sr, 256);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> noise(-0.9, 0.9);
        const std::size_t frames = static_cast<std::size_t>(sr * 6);
        std::vector<float> data(2 * frames);
        for (float& v : data)
            v = static_cast<float>(noise(rng));
        ASSERT_TRUE(rig.load(0, data, 2, sr));
        rig.runBlocks(1);
        rig.trigger(8, {0, 0, 0.5, 0, 1}, 0);
        float peak = 0;
        const int blocks = static_cast<int>(frames / 256) - 2;
        for (int b = 0; b < blocks; ++b) {
            // Filter from -100 up to +100 and back, lingering at the open setting 0 on the way.
            const double phase = static_cast<double>(b) / blocks;
            // Traced: phase 0 gives -100, 0.25 gives 0, which holds until 0.5, then the value
            // rises to 100 at 0.75 and falls back to 0 at the end.
            const double value = phase < 0.25   ? -100 + 400 * phase
                                 : phase < 0.5  ? 0
                                 : phase < 0.75 ? 400 * (phase - 0.5)
                                                : 100 - 400 * (phase - 0.75);
            rig.set(params::kGroup8Filter, value);
            rig.runBlocks(1);
            for (float v : rig.lastLeft())
                peak = std::max(peak, std::fabs(v));
        }
        EXPECT_TRUE(std::isfinite(peak)) << sr;
        EXPECT_LT(peak, 4.0f) << sr;
    }
}

// The buffer is pre-filled with 7, so a written sample can be told apart from an untouched one.
// With one output pointer, the left channel must still match the patch's left output buffer.
TEST(SoundCore, AMissingOutputChannelTakesItsSignalToTheDiscardBuffer)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(8000, 0.5f), 2, 44100));
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0.5, 0, 1}, 0);
    // The value 7 matches nothing the patch produces, so an equal match with the left output
    // buffer at sample 300 proves the sample was written.
    std::vector<float> left(512, 7.0f);
    float* one[1] = {left.data()};
    rig.core.process(nullptr, 0, one, 1, 512, nullptr, nullptr); // one channel only
    EXPECT_NE(left[300], 0.0f);
    EXPECT_NEAR(left[300], rig.signal(SignalState::kLeftOut)[300], 1e-7);
    // A smaller block than prepared is processed normally.
    rig.core.process(nullptr, 0, one, 1, 100, nullptr, nullptr);
    EXPECT_NEAR(left[99], rig.signal(SignalState::kLeftOut)[99], 1e-7);
}

TEST(SoundCore, GroupGainFollowsTheLowLevelCurve)
{
    struct Case {
        double db, linear;
    };
    // Above -55 dB the gain is 10^(dB/20), so 6 dB gives 1.995. From -55 dB down, the dB value
    // first maps to -65 + (dB+55)·35/17: -55 becomes -65 dB (0.000562), -60 becomes about -75.3 dB
    // and -72 becomes -100 dB (0.00001). Below that the gain stays at 0.00001.
    const Case cases[] = {{0, 1},         {6, 1.99526231}, {-54.99, 0.00178033}, {-55, 0.000562341}, {-60, 0.000171907},
                          {-72, 0.00001}, {-80, 0.00001}};
    SettledRig rig;
    for (const auto& c : cases) {
        rig.set(params::kGroup8Gain, c.db);
        rig.runBlocks(1);
        EXPECT_NEAR(rig.patch().voiceOfGroup(8)->voice().gain / c.linear, 1, 5e-6) << c.db;
    }
    // A gain that is not a number takes the low-level path as -72 dB, whichever way it arrives.
    rig.set(params::kGroup8Gain, NAN);
    rig.runBlocks(1);
    EXPECT_NEAR(rig.patch().voiceOfGroup(8)->voice().gain, 0.00001, 1e-12);
    mainpatch::GroupGainSubpatcher* stage = rig.patch().gainStageOfGroup(8);
    // Feeding NaN straight into the gain stage must give the same result as setting the parameter:
    // above() is 0 and the voice gain is 0.00001.
    stage->receiveGain(NAN);
    EXPECT_EQ(stage->above(), 0);
    EXPECT_NEAR(rig.patch().voiceOfGroup(8)->voice().gain, 0.00001, 1e-12);
    // A group stage touches only its own voice.
    EXPECT_EQ(rig.patch().voiceOfGroup(7)->voice().gain, 1);
}

// The expected values follow a square-root pan law, left = sqrt((1-pan)/2) and right =
// sqrt((1+pan)/2): pan 0.5 gives 0.5 and sqrt(0.75). The low-level branch uses the same mapping as
// the group gain curve.
TEST(SoundCore, GlobalGainAndPanSetTheMasterRampsByThePanLaw)
{
    struct Case {
        double gainDb, pan, left, right;
    };
    const Case cases[] = {
        {0, -1, 1, 0}, {0, 1, 0, 1}, {0, 0, kHalf, kHalf}, {-6, 0, kHalf, kHalf}, {0, 0.5, 0.5, std::sqrt(0.75)},
        {-60, 1, 0, 1}};
    for (const auto& c : cases) {
        SettledRig rig;
        rig.set(params::kGlobalGain, c.gainDb);
        rig.set(params::kGlobalPan, c.pan);
        rig.runBlocks(1);
        const double gain =
            c.gainDb > -55 ? std::pow(10.0, c.gainDb * 0.05) : std::pow(10.0, (-65 + (c.gainDb + 55) * 35 / 17) * 0.05);
        EXPECT_NEAR(rig.patch().signal.master.leftRamp.value(), gain * c.left, 1e-12) << c.gainDb << " " << c.pan;
        EXPECT_NEAR(rig.patch().signal.master.rightRamp.value(), gain * c.right, 1e-12) << c.gainDb << " " << c.pan;
    }
}

TEST(SoundCore, GlobalGainAndPanActFromSampleZeroOfTheirBlock)
{
    SettledRig rig;
    ASSERT_TRUE(rig.load(0, constantFrames(44100, 0.5f), 2, 44100));
    rig.runBlocks(1);
    rig.trigger(8, {0, 0, 0.5, 0, 1}, 0);
    rig.runBlocks(3);
    // Changes stamped at sample 300 of the next block.
    const MillisecondTime at = rig.now() + 300 * 1000.0 / 44100;
    rig.core.setParameterValue(params::kGlobalPan, 1, at);
    rig.core.setParameterValue(params::kGlobalGain, -6, at);
    rig.runBlocks(1);
    const std::vector<float> left = rig.lastLeft(), right = rig.lastRight();
    const SampleValue* filtered = rig.signal(static_cast<SignalState::Buffer>(SignalState::kFilterRight1 + 7));
    const double gain = std::pow(10.0, -6 * 0.05);
    for (int k = 0; k < 512; ++k) {
        ASSERT_EQ(left[k], 0.0f) << k;
        // Global pan 1 closes the left side, so the right side must equal group 8's right filter
        // output times 10^(-0.3) on every sample, including sample 0.
        ASSERT_NEAR(right[k], filtered[k] * gain, 1e-6) << k;
    }
    EXPECT_NE(right[0], 0.0f);
}

TEST(SoundCore, GroupRmsReportsEveryWholeNumberOfBlocksCoveringFiftyMilliseconds)
{
    struct Case {
        double sr;
        Index block;
        int period;
    };
    // The period is the number of whole blocks covering 50 ms. 2205 samples at 44.1 kHz need 5
    // blocks of 512, 2400 samples at 48 kHz need 38 blocks of 64, and one block of 4096 already
    // covers 2205 samples.
    const Case cases[] = {{44100, 512, 5}, {48000, 64, 38}, {44100, 4096, 1}};
    for (const auto& c : cases) {
        SoundRig rig(c.sr, c.block);
        rig.messages.clear();
        rig.runBlocks(4 * c.period);
        const auto lists = rig.messagesTagged("GroupRms");
        // Each report is nine lists, so four periods give 36. Nothing is loaded, so every item is
        // zero.
        ASSERT_EQ(lists.size(), 9u * 4) << c.sr << " " << c.block;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i].items, std::vector<double>(9, 0.0));
            // The first block ran in the constructor; reports come one block after each period.
            EXPECT_EQ(lists[i].block, static_cast<int>(i / 9 + 1) * c.period) << c.sr << " " << c.block;
        }
    }
}

TEST(SoundCore, GroupRmsFollowsThePeakOfEachPeriodRisingAtOnceAndFallingByATenth)
{
    SettledRig rig;
    auto sine = [](std::size_t f) { return 0.8 * std::sin(0.07 * static_cast<double>(f)); };
    ASSERT_TRUE(rig.load(0, stereoFrames(6000, sine, sine), 2, 44100));
    rig.runBlocks(1);
    rig.messages.clear();
    rig.trigger(8, {0, 0, 0.3, 0, 1}, 0);

    // The level the meter of group 8 should report, from the filter outputs it sees.
    double expected = 0, runningPeak = 0;
    int reports = 0, rises = 0, falls = 0;
    for (int b = 0; b < 60; ++b) {
        const std::size_t before = rig.messages.size();
        rig.runBlocks(1);
        std::vector<PatchCoreRig::Message> lists;
        for (std::size_t i = before; i < rig.messages.size(); ++i)
            if (rig.messages[i].tag == messageTagHash("GroupRms"))
                lists.push_back(rig.messages[i]);
        if (!lists.empty()) {
            // Nine lists in a row, one more fresh item each: groups 1 to 6, master, 7, 8.
            ASSERT_EQ(lists.size(), 9u);
            // The reported level is the period's peak raised to 0.2. It rises to a higher value at
            // once and otherwise closes a tenth of the gap. Example: from 0.5 with x = 0.3, the
            // next report shows 0.48.
            const double x = runningPeak > 0 ? std::pow(runningPeak, 0.2) : 0;
            (x > expected ? rises : falls)++;
            expected = x > expected ? x : expected + (x - expected) * 0.1;
            EXPECT_EQ(lists[7].items[7], lists[0].items[7]); // group 8's item is still the old one
            EXPECT_NEAR(lists[8].items[7], expected, 1e-12) << "report " << reports;
            EXPECT_EQ(lists[8].items[0], 0);
            ++reports;
            runningPeak = 0;
        }
        const SampleValue* l = rig.signal(static_cast<SignalState::Buffer>(SignalState::kFilterLeft1 + 7));
        const SampleValue* r = rig.signal(static_cast<SignalState::Buffer>(SignalState::kFilterRight1 + 7));
        for (int k = 0; k < 512; ++k)
            runningPeak = std::max(runningPeak, std::fabs(l[k] + (r[k] - l[k]) * 0.5));
    }
    // At 5 blocks per period, 60 blocks give 12 reports.
    EXPECT_EQ(reports, 12);
    EXPECT_GE(rises, 1);
    EXPECT_GE(falls, 8);
    EXPECT_GT(rig.messagesTagged("GroupRms").back().items[8], 0); // the master saw it too
}

// Slots alternate between one and two channels over 100+slot frames of stereo data, so their sizes
// in frames differ. Slot 3 (2 channels) has 206 floats, 103 frames; slot 2 (1 channel) has 204
// floats, 204 frames.
TEST(SoundCore, TheBufferInformationStageTypesAllKitReferencesAndFollowsThem)
{
    SoundRig rig;
    for (int slot = 0; slot < 28; ++slot)
        EXPECT_TRUE(rig.load(slot, constantFrames(100 + slot, 0.1f), slot % 2 + 1, 44100)) << slot;
    rig.runBlocks(1);
    mainpatch::Subpatcher_284* info = rig.patch().p_15;
    for (int slot = 0; slot < 28; ++slot) {
        ASSERT_NE(info->view(slot), nullptr);
        const Index channels = slot % 2 + 1;
        EXPECT_EQ(info->view(slot)->getChannels(), channels) << slot;
        EXPECT_EQ(info->view(slot)->getSize(), 2 * (100u + slot) / channels) << slot;
    }
    const auto* before = info->view(3);
    // The trigger goes to group 1. The view the info stage keeps for slot 3 must stay at the same
    // address afterwards.
    rig.trigger(1, {3}, 0); // the voices' own update (index -1) leaves these views alone
    rig.runBlocks(1);
    EXPECT_EQ(info->view(3), before);

    // An update of any kit reference makes every voice refresh its view in place, whatever it
    // selected: the same view then shows the new buffer of its slot.
    const auto* voiceView = rig.patch().voiceOfGroup(2)->bufferView();
    ASSERT_TRUE(rig.load(5, constantFrames(10, 0.1f), 2, 44100)); // data reference 7
    rig.runBlocks(1);
    EXPECT_EQ(rig.patch().voiceOfGroup(2)->selectedSlot(), 0u);
    EXPECT_EQ(info->view(5)->getSize(), 10u);
    ASSERT_TRUE(rig.load(0, constantFrames(12, 0.1f), 2, 44100));
    rig.runBlocks(1);
    EXPECT_EQ(rig.patch().voiceOfGroup(2)->bufferView(), voiceView);
    EXPECT_EQ(voiceView->getSize(), 12u);
    EXPECT_EQ(voiceView->getSamples(), reinterpret_cast<const float*>(rig.patch().getDataRef(2)->getData()));
}

// Eight groups play long 48 kHz samples with pitch and filter set. After warm-up, each of 140
// blocks of 64 samples is processed under an allocation counter.
TEST(SoundCore, OncePreparedABlockWithNoIncomingEventsAllocatesNothing)
{
    SettledRig rig(44100, 64);
    for (int g = 1; g <= 8; ++g) {
        auto wave = [g](std::size_t f) { return 0.3 * std::sin(0.01 * g * static_cast<double>(f)); };
        // 200000 frames at a step of about 1.29 last over 150000 samples, far beyond the 221
        // blocks (14144 samples) this test runs.
        ASSERT_TRUE(rig.load(g - 1, stereoFrames(200000, wave, wave), 2, 48000));
        rig.set(params::groupPitchIndex(g), 3);
        rig.set(params::groupFilterIndex(g), g % 2 ? -40 : 40);
    }
    rig.runBlocks(1);
    for (int g = 1; g <= 8; ++g)
        rig.trigger(g, {static_cast<double>(g - 1), 0, 0.5, 0, 1}, 3 * g);
    rig.runBlocks(80); // warm-up: every queue and list has met its working size

    std::vector<float> left(64), right(64);
    float* channels[2] = {left.data(), right.data()};
    int quietBlocks = 0, allocatingBlocks = 0;
    for (int b = 0; b < 140; ++b) {
        std::size_t allocations = 0;
        {
            tromvelix::test::AllocationCounter counter;
            rig.core.process(nullptr, 0, channels, 2, 64, nullptr, nullptr);
            allocations = counter.count();
        }
        // Draining after every block keeps the parameter interface's outgoing event queue from
        // growing between the counted blocks.
        rig.core.getParameterInterface().drainEvents();
        if (allocations == 0)
            ++quietBlocks;
        else
            ++allocatingBlocks;
    }
    // A non-zero left sample shows the voices were still sounding in the counted blocks, so the
    // zero count did not come from silence.
    EXPECT_NE(left[10], 0.0f);
    // Even the blocks that send the meters' reports (every 35 blocks of 64 samples at
    // 44.1 kHz, 4 of these 140) take their lists from the engine's reused ones.
    EXPECT_EQ(allocatingBlocks, 0);
    EXPECT_EQ(quietBlocks, 140);
}

} // namespace
} // namespace patchrt
