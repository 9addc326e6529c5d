/*
 * Drives GroupVoiceCore through VoiceRig, which renders fixed blocks at 44100 Hz and advances the
 * sample counter that every event position is built from. The tests check how velocity, pan, gain
 * offset and group gain set the gain lines, that pitch is fixed when a voice is armed, how gain
 * targets ramp, and how a restart during playback fades from the last output.
 */
#include "patch/sound/group_voice_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace patchrt;

struct VoiceRig {
    GroupVoiceCore voice;
    std::vector<double> scratch[3];
    std::vector<double> out0, out1;
    double counter = 0;
    std::size_t block;
    VoiceRig(std::size_t n = 256) : block(n)
    {
        for (auto& s : scratch)
            s.assign(n, 0);
        out0.assign(n, 0);
        out1.assign(n, 0);
        voice.initialize();
        // As the start-up parameter pass does: the group gain of 0 dB ends the lines' first ramp.
        voice.groupGainDb = 0;
        voice.setGain(1, at(0));
        // This first render runs out the 1 ms ramp of the first gain target, so every later gain
        // change in these tests jumps; it also moves counter on by one block.
        render(SampleView{});
    }
    EventPosition at(double offset) const { return {counter, offset, 44100}; }
    void render(const SampleView& view)
    {
        voice.render(view, 44100, counter, {scratch[0].data(), scratch[1].data(), scratch[2].data()}, out0.data(),
                     out1.data(), block);
        counter += static_cast<double>(block);
    }
    // Items as the tests use them: the second is a gain offset in dB, the third pan, the fourth
    // pitch in semitones and the fifth velocity. They are applied before the pitch is latched and
    // the voice armed at the same offset.
    void trigger(std::initializer_list<double> items, std::int64_t offset)
    {
        std::vector<double> v(items);
        voice.applyTriggerItems(v.data(), v.size(), at(static_cast<double>(offset)));
        voice.latchPitchAndArm(offset);
    }
};

TEST(GroupVoiceCore, VelocityAndPanSetTheTwoGainLines)
{
    struct Case {
        double velocity, pan, left, right;
    };
    const double h = std::sqrt(0.5);
    // Velocity 0.5 gives -12 dB (0.251189) and 0 gives -24 dB (0.0630957). The left line follows
    // the pan window at pan and the right at pan - 1, so pan -0.5 leaves the right at
    // panWindow(-1.5) = 0.
    const Case cases[] = {
        {1, 0, 1, 0},
        {1, 1, 0, 1},
        {1, 0.5, h, h},
        {0.5, 0, 0.251189, 0},
        {0, 0, 0.0630957, 0},
        {1, -0.5, std::sqrt(0.5), 0}, // outside 0..1: one side silent
        {1, 1.5, 0, std::sqrt(0.5)},
    };
    std::vector<float> data(512, 1.0f);
    for (const auto& c : cases) {
        VoiceRig rig;
        rig.trigger({0, 0, c.pan, 0, c.velocity}, 0);
        std::vector<float> stereo(1024, 1.0f);
        rig.render(SampleView{stereo.data(), 512, 2, 44100});
        EXPECT_NEAR(rig.out0[200], c.left, 1e-6) << c.velocity << " " << c.pan;
        EXPECT_NEAR(rig.out1[200], c.right, 1e-6) << c.velocity << " " << c.pan;
    }
}

TEST(GroupVoiceCore, GainOffsetAndGroupGainAddInDecibels)
{
    VoiceRig rig;
    rig.voice.groupGainDb = -6;
    rig.trigger({0, -6, 0, 0, 1}, 0);
    EXPECT_NEAR(rig.voice.gain, std::pow(10.0, -12 * 0.05), 1e-12);
    EXPECT_NEAR(rig.voice.leftGain.value(), std::pow(10.0, -12 * 0.05), 1e-12);
}

TEST(GroupVoiceCore, PitchIsLatchedAtTheStart)
{
    VoiceRig rig;
    rig.voice.globalPitch = 5;
    rig.voice.groupPitch = 7;
    rig.trigger({0, 0, 0, 0, 1}, 0);
    // Global 5 plus group 7 is 12 semitones, an octave, so the rate is 2; the next start sums 5 -
    // 12 - 5 = -12, half the rate.
    EXPECT_DOUBLE_EQ(rig.voice.player.rate, 2);
    rig.voice.groupPitch = -12; // changed while sounding: nothing until the next start
    EXPECT_DOUBLE_EQ(rig.voice.player.rate, 2);
    rig.trigger({0, 0, 0, -5, 1}, 0);
    EXPECT_NEAR(rig.voice.player.rate, std::pow(2.0, -12.0 / 12), 1e-15);
    rig.voice.globalPitch = NAN;
    rig.trigger({0}, 0);
    EXPECT_EQ(rig.voice.player.rate, 0);
}

TEST(GroupVoiceCore, TheFirstGainTargetRampsOverOneMillisecondLaterOnesJump)
{
    GroupVoiceCore voice;
    voice.initialize();
    voice.velocityFactor = 1;
    voice.setGain(1, {0, 0, 44100});
    std::vector<double> out(64);
    voice.leftGain.render(out.data(), 64, 0);
    // The first target ramps from 0 over 44.1 samples, so sample 22 is 22/44.1 and sample 45 is
    // past the end.
    EXPECT_NEAR(out[22], 22 / 44.1, 1e-12);
    EXPECT_EQ(out[45], 1);
    EXPECT_EQ(voice.leftGain.rampTime(), 0);
    voice.setGain(0.5, {64, 30, 44100});
    voice.leftGain.render(out.data(), 64, 64);
    // Though the event carries offset 30, the next render starts at 0.5, because later targets
    // take effect with no ramp.
    EXPECT_EQ(out[0], 0.5);
}

TEST(GroupVoiceCore, ATriggerWhilePlayingRestartsWithAFadeFromTheLastOutput)
{
    VoiceRig rig(128);
    std::vector<float> data(4000);
    for (std::size_t f = 0; f < 2000; ++f)
        data[2 * f] = data[2 * f + 1] = 0.5f;
    data[0] = data[1] = -0.25f;
    data[2] = data[3] = 0.1f;
    const SampleView view{data.data(), 2000, 2, 44100};
    rig.trigger({0, 0, 0, 0, 1}, 0);
    rig.render(view);
    EXPECT_EQ(rig.out0[0], -0.25);
    EXPECT_EQ(rig.out0[1], -0.25); // the start is a jump: the first output repeats
    rig.trigger({0, 0, 0, 0, 1}, 40);
    rig.render(view);
    EXPECT_EQ(rig.out0[39], 0.5);
    // The restart at the offset and the turn of the position one sample later are both jumps:
    // the last output holds for two samples, then the step to the new signal fades out.
    EXPECT_EQ(rig.out0[40], 0.5);
    EXPECT_DOUBLE_EQ(rig.out0[41], 0.5);
    // The step kept from the restart is the held 0.5 minus the new start frame 0.1; it decays by
    // 0.99 per sample and rides on the new signal of 0.5. 128 - 40 = 88 frames have been read
    // since the restart.
    EXPECT_NEAR(rig.out0[42], 0.99 * (0.5 - 0.1f) + 0.5, 1e-7);
    EXPECT_EQ(rig.voice.player.readIndex, 128 - 40);
}

} // namespace
