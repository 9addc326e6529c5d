// After a hit, every group's tail must settle on exact zeros (denormals are flushed during a
// block) and the patch must then skip the silent groups, putting out exact silence, until the
// next hit, which must sound as it does on a patch that never went quiet.

#include "tests/patch/sound_rig.h"

#include "patch/presets/parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace patchrt {
namespace {

constexpr double kTailRate = 44100;
constexpr Index kTailBlock = 256;

std::vector<float> hit()
{
    return stereoFrames(
        2000, [](std::size_t f) { return 0.8 * std::sin(0.05 * static_cast<double>(f)); },
        [](std::size_t f) { return 0.5 * std::cos(0.031 * static_cast<double>(f)); });
}

// Filter -100 (lowpass at 20 Hz) and +100 (highpass at 21.5 kHz) ring longest.
void setUp(SoundRig& rig)
{
    for (int slot = 0; slot < 8; ++slot)
        ASSERT_TRUE(rig.load(slot, hit(), 2, kTailRate));
    for (int g = 1; g <= 8; ++g)
        rig.set(params::groupFilterIndex(g), g % 2 ? -100 : 100);
    rig.runBlocks(2);
}

bool groupSettled(SoundRig& rig, int g)
{
    return rig.patch().voiceOfGroup(g)->idle() && rig.patch().filterOfGroup(g)->settled();
}

TEST(SilentTail, TailsReachExactZeroAndTheSilentGroupsAreSkipped)
{
    SoundRig rig(kTailRate, kTailBlock);
    setUp(rig);
    for (int g = 1; g <= 8; ++g)
        rig.trigger(g, {static_cast<double>(g - 1), 0, 0.5, 0, 1}, 3);
    rig.runBlocks(1);
    for (int g = 1; g <= 8; ++g)
        EXPECT_TRUE(rig.patch().signal.groupSounds[g - 1]);

    // A 20 Hz lowpass rings longest. Its tail is ended once it lies below anything a host can
    // hear, within a second of the voice going quiet (left to the flush alone it took ten).
    int blocks = 0;
    const int limit = static_cast<int>(30 * kTailRate / kTailBlock);
    auto all = [&](auto settled) {
        for (int g = 1; g <= 8; ++g)
            if (!settled(g))
                return false;
        return true;
    };
    auto voiceIdle = [&](int g) { return rig.patch().voiceOfGroup(g)->idle(); };
    auto groupQuiet = [&](int g) { return groupSettled(rig, g); };
    while (!all(voiceIdle) && blocks < limit) {
        rig.runBlocks(1);
        ++blocks;
    }
    int tailBlocks = 0;
    float loudest = 0;
    while (!all(groupQuiet) && blocks < limit) {
        rig.output.clear();
        rig.runBlocks(1);
        ++blocks;
        ++tailBlocks;
        for (float v : rig.output)
            loudest = std::max(loudest, std::fabs(v));
    }
    ASSERT_LT(blocks, limit) << "a tail never reached exact zero";
    EXPECT_LE(tailBlocks * kTailBlock, static_cast<int>(kTailRate)) << "the tails rang on for over a second";
    EXPECT_GT(tailBlocks, 0);
    EXPECT_GT(loudest, 0.0f) << "the tails were cut before they decayed";
    rig.output.clear();
    rig.runBlocks(20);
    for (int g = 1; g <= 8; ++g)
        EXPECT_FALSE(rig.patch().signal.groupSounds[g - 1]) << g;
    EXPECT_TRUE(std::all_of(rig.output.begin(), rig.output.end(), [](float v) { return v == 0; }));
}

TEST(SilentTail, AHitAfterSilenceSoundsAsOnAFreshPatch)
{
    // The same hit on group 3 once after a long silence with skipped blocks and once on a fresh
    // patch at the same point of its block grid: the blocks after the hit are the same bits.
    SoundRig quiet(kTailRate, kTailBlock), fresh(kTailRate, kTailBlock);
    setUp(quiet);
    setUp(fresh);
    quiet.trigger(3, {2, 0, 0.5, 0, 1}, 0);
    for (int b = 0; b < 30 * kTailRate / kTailBlock && !groupSettled(quiet, 3); ++b)
        quiet.runBlocks(1);
    quiet.runBlocks(10);
    ASSERT_TRUE(groupSettled(quiet, 3));
    ASSERT_TRUE(groupSettled(fresh, 3));
    for (SoundRig* rig : {&quiet, &fresh}) {
        rig->trigger(3, {2, -3, 0.3, 0, 0.9}, 17);
        rig->output.clear();
        rig->runBlocks(40);
    }
    EXPECT_EQ(quiet.output, fresh.output);
    EXPECT_TRUE(std::any_of(quiet.output.begin(), quiet.output.end(), [](float v) { return v != 0; }));
}

} // namespace
} // namespace patchrt
