// The main patch through the core object under input a host or a user's kit file may send:
// a block size of 0, kit values that are not numbers or are far out of range, sample data
// with non-numbers in it. None of it may crash the engine or leave a lasting fault.

#include "tests/patch/sound_rig.h"

#include "patch/presets/parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace patchrt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool allFinite(const std::vector<float>& samples, std::size_t from = 0)
{
    for (std::size_t i = from; i < samples.size(); ++i)
        if (!std::isfinite(samples[i]))
            return false;
    return true;
}

std::vector<float> tone(std::size_t frames)
{
    return stereoFrames(
        frames, [](std::size_t f) { return 0.5 * std::sin(0.05 * f); },
        [](std::size_t f) { return 0.5 * std::cos(0.05 * f); });
}

// Sweeps the fader once over the whole travel and back: every lane with its toggle on fires.
void sweep(SoundRig& rig, int blocks)
{
    for (int b = 0; b < blocks; ++b) {
        const double phase = static_cast<double>(b) / blocks;
        rig.set(params::kFader, phase < 0.5 ? 2 * phase : 2 - 2 * phase);
        rig.runBlocks(1);
    }
}

TEST(BadInputCore, PreparingForBlocksOfNoFramesThenProcessingSomeLeavesSilence)
{
    PatchCoreRig rig(44100, 64);
    rig.core.prepareToProcess(44100, 0);
    std::vector<float> left(64, 9), right(64, 9);
    float* channels[2] = {left.data(), right.data()};
    rig.core.process(nullptr, 0, channels, 2, 64, nullptr, nullptr);
    EXPECT_EQ(left, std::vector<float>(64, 0.0f));
    EXPECT_EQ(right, std::vector<float>(64, 0.0f));

    rig.core.prepareToProcess(44100, 64);
    rig.runBlocks(4);
    EXPECT_TRUE(allFinite(rig.output));
}

TEST(BadInputCore, KitValuesThatAreNotFiniteOrFarOutOfRangeNeverReachTheOutput)
{
    SoundRig rig(44100, 256);
    for (int slot = 0; slot < 28; ++slot)
        ASSERT_TRUE(rig.load(slot, tone(3000), 2, 44100));
    rig.set(params::kQuantize, 7); // "Off": every crossing plays at once
    rig.set(params::kGroup1Filter, 40);
    rig.set(params::kGroup3Filter, -60);
    const std::vector<double> bad = {kNaN, kInf, -kInf, 1e300, -1e300, kNaN, 1e300};
    std::vector<double> gains, pans, pitches;
    for (int slot = 0; slot < 28; ++slot) {
        gains.push_back(bad[static_cast<std::size_t>(slot) % bad.size()]);
        pans.push_back(bad[static_cast<std::size_t>(slot + 1) % bad.size()]);
        pitches.push_back(bad[static_cast<std::size_t>(slot + 2) % bad.size()]);
    }
    rig.sendList("Kit Gains", gains);
    rig.sendList("Kit Pans", pans);
    rig.sendList("Kit Pitches", pitches);
    rig.runBlocks(1);
    const std::size_t start = rig.output.size();
    sweep(rig, 120);
    EXPECT_TRUE(allFinite(rig.output, start));
    EXPECT_FALSE(rig.messagesTagged("Trig").empty()) << "the sweep fired";
}

TEST(BadInputCore, ANonNumberInASamplePassesWithTheBlocksThatPlayItAndTheFiltersRecover)
{
    SoundRig rig(44100, 256);
    std::vector<float> broken = tone(3000);
    broken[200] = std::numeric_limits<float>::quiet_NaN();
    broken[201] = std::numeric_limits<float>::infinity();
    for (int slot = 0; slot < 28; ++slot)
        ASSERT_TRUE(rig.load(slot, slot == 8 ? broken : tone(3000), 2, 44100));
    rig.set(params::kQuantize, 7);
    for (int g = 1; g <= 8; ++g)
        rig.set(params::groupFilterIndex(g), g % 2 ? 50 : -50);
    sweep(rig, 60);

    // Once every sample has ended, nothing is left of it: a new kit and a fresh sweep play
    // clean sound.
    rig.set(params::kFader, 0);
    rig.runBlocks(60);
    for (int slot = 0; slot < 28; ++slot)
        ASSERT_TRUE(rig.load(slot, tone(3000), 2, 44100));
    rig.core.prepareToProcess(44100, 256);
    rig.runBlocks(2);
    const std::size_t start = rig.output.size();
    sweep(rig, 60);
    EXPECT_TRUE(allFinite(rig.output, start));
    bool sounding = false;
    for (std::size_t i = start; i < rig.output.size(); ++i)
        sounding = sounding || std::fabs(rig.output[i]) > 1e-3;
    EXPECT_TRUE(sounding);
}

} // namespace
} // namespace patchrt
