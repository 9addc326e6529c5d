#include "tests/patch/patch_core_rig.h"

#include "patch/presets/parameter_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace patchrt {
namespace {

// The playback value that reached the patch's snapshot number box, sampled after every block,
// with the engine time at the end of that block relative to `origin`.
struct SnapshotTrace {
    double origin = 0;
    std::vector<std::pair<double, double>> points;

    void record(PatchCoreRig& rig, double origin, double ms)
    {
        const double end = rig.now() + ms;
        while (rig.now() < end) {
            rig.runBlocks(1);
            points.emplace_back(rig.now() - origin, rig.patch().numberBoxValues[mainpatch::kSnapshotBox]);
        }
    }
    // Every value sampled between `from` and `to` ms lies within 0.01 of `expected`.
    void expectBetween(double from, double to, double expected) const
    {
        int seen = 0;
        for (const auto& [t, v] : points) {
            if (t < from || t > to)
                continue;
            EXPECT_NEAR(v, expected, 0.01) << "at " << t << " ms";
            seen++;
        }
        EXPECT_GT(seen, 0) << from << ".." << to;
    }
};

TEST(FaderLooperCoreTest, FaderGoesIdleAfterAThirdOfABeat)
{
    PatchCoreRig rig; // 120 BPM, 44.1 kHz, blocks of 512 samples (11.6 ms)
    rig.set(params::kLooperEnable, 1);
    rig.set(params::kFader, 0.5);
    rig.runBlocks(16); // the fader's block and 15 more end 185.8 ms after the move
    EXPECT_EQ(rig.patch().looper.idleFlag, 0);
    EXPECT_EQ(rig.patch().looper.recordFlag, 0);
    EXPECT_EQ(rig.patch().looper.mode, 1);
    rig.runBlocks(1); // this block reaches 190 ms
    EXPECT_EQ(rig.patch().looper.idleFlag, 1);
    EXPECT_EQ(rig.patch().looper.recordFlag, 1);
    EXPECT_EQ(rig.patch().looper.mode, 2);

    // Switching the looper off returns the trigger logic to the live fader at once.
    rig.set(params::kLooperEnable, 0);
    rig.runBlocks(1);
    EXPECT_EQ(rig.patch().looper.mode, 1);
    EXPECT_EQ(rig.patch().looper.recordFlag, 1);
}

// Note-ons sounded from block `first` on.
std::vector<int> noteOnsFrom(const PatchCoreRig& rig, int first)
{
    std::vector<int> out;
    for (const PatchCoreRig::Note& n : rig.notes)
        if (n.block >= first && n.velocity > 0)
            out.push_back(n.note);
    return out;
}

TEST(FaderLooperCoreTest, SwitchingPlaybackOffHandsTheLiveFaderTheLastPlayedPosition)
{
    auto quietShakes = [](PatchCoreRig& rig) {
        rig.set(params::kShakeRight, 0);
        rig.set(params::kShakeLeft, 0);
    };
    // What a rise from 0 to 0.6 plays.
    PatchCoreRig fromZero;
    quietShakes(fromZero);
    fromZero.runBlocks(1);
    int first = fromZero.blocksDone();
    fromZero.set(params::kFader, 0.6);
    fromZero.runBlocks(1);
    const std::vector<int> riseFromZero = noteOnsFrom(fromZero, first);
    ASSERT_FALSE(riseFromZero.empty());

    // The fader held at 0.5 goes idle; the cleared loop then plays back 0 in its place.
    PatchCoreRig rig;
    quietShakes(rig);
    rig.set(params::kLooperEnable, 1);
    rig.set(params::kFader, 0.5);
    rig.runFor(300);
    ASSERT_EQ(rig.patch().looper.mode, 2);
    rig.bang("bangin", "button_obj-161");
    rig.runFor(50);
    EXPECT_EQ(rig.patch().numberBoxValues[mainpatch::kSnapshotBox], 0);

    // Off again: the next move starts from the played-back 0, not from the fader's 0.5.
    rig.set(params::kLooperEnable, 0);
    rig.runBlocks(1);
    first = rig.blocksDone();
    rig.set(params::kFader, 0.6);
    rig.runBlocks(1);
    EXPECT_EQ(noteOnsFrom(rig, first), riseFromZero);
}

TEST(FaderLooperCoreTest, MovingEveryHundredMillisecondsKeepsRecording)
{
    PatchCoreRig rig;
    rig.set(params::kLooperEnable, 1);
    for (int i = 0; i < 10; i++) {
        rig.set(params::kFader, 0.1 * i);
        rig.runFor(100);
        EXPECT_EQ(rig.patch().looper.mode, 1) << i;
        EXPECT_EQ(rig.patch().looper.recordFlag, 0) << i;
    }
    rig.runFor(100);
    EXPECT_EQ(rig.patch().looper.mode, 2);
}

TEST(FaderLooperCoreTest, StoppedTransportReplaysTheHeldPosition)
{
    PatchCoreRig rig;
    rig.set(params::kLooperEnable, 1);
    rig.set(params::kFader, 0.5);
    const double origin = rig.now();
    SnapshotTrace trace;
    trace.record(rig, origin, 600);
    trace.expectBetween(40, 600, 0.5); // the frame the fader is held at, before and after going idle

    // With the transport stopped the loop position stays at 0: only its first frame was written.
    const Float64Buffer* loop = rig.patch().looperViews[0].get();
    ASSERT_EQ(loop->getSize(), 96000u);
    EXPECT_NEAR(loop->getSamples()[0], 0.5, 1e-12);
    for (uint64_t i = 1; i < loop->getSize(); i++)
        ASSERT_EQ(loop->getSamples()[i], 0) << i;
}

// Records 0.2 for half a second (the fader touched every 100 ms) and 0.8 until the fader goes
// idle, with the transport running at 120 BPM from beat 0, then follows the playback.
SnapshotTrace performAndReplay(PatchCoreRig& rig, number looperBars, double followMs, bool clearAfterIdle = false)
{
    rig.set(params::kLooperEnable, 1);
    rig.set(params::kLooperBars, looperBars);
    rig.transport(true);
    rig.beatTime(0);
    const double origin = rig.now();
    for (int i = 0; i < 5; i++) {
        rig.set(params::kFader, 0.2);
        rig.runFor(100);
    }
    rig.set(params::kFader, 0.8);
    SnapshotTrace trace;
    trace.origin = origin;
    trace.record(rig, origin, 300);
    if (clearAfterIdle)
        rig.bang("bangin", "button_obj-161");
    trace.record(rig, origin, followMs - 300);
    return trace;
}

TEST(FaderLooperCoreTest, RunningTransportReplaysOneBar)
{
    PatchCoreRig rig;
    SnapshotTrace trace = performAndReplay(rig, 4, 4200); // "1": two seconds at 120 BPM
    trace.expectBetween(760, 1990, 0);                    // never recorded
    trace.expectBetween(2040, 2480, 0.2);                 // the first half second again
    trace.expectBetween(2560, 2680, 0.8);
    trace.expectBetween(2760, 3990, 0);
    trace.expectBetween(4040, 4200, 0.2); // and again one bar later

    // The replayed rise fires the right row as the live one did: lanes A and B up to 0.2, then
    // C to F up to 0.8.
    std::vector<int> replayed;
    for (const PatchCoreRig::Note& n : rig.notes)
        if (n.time - trace.origin > 1990 && n.time - trace.origin < 2700 && n.velocity > 0 && n.note >= 44 &&
            n.note <= 51)
            replayed.push_back(n.note);
    EXPECT_EQ(replayed, (std::vector<int>{44, 45, 46, 47, 48, 49}));
}

TEST(FaderLooperCoreTest, RunningTransportReplaysTwoBars)
{
    PatchCoreRig rig;
    SnapshotTrace trace = performAndReplay(rig, 3, 4800); // "2": four seconds
    trace.expectBetween(760, 3990, 0);
    trace.expectBetween(4040, 4480, 0.2);
    trace.expectBetween(4560, 4680, 0.8);
}

TEST(FaderLooperCoreTest, ClearingEmptiesTheLoop)
{
    PatchCoreRig rig;
    SnapshotTrace trace = performAndReplay(rig, 4, 2800, true);
    trace.expectBetween(760, 2800, 0);
    const Float64Buffer* loop = rig.patch().looperViews[0].get();
    for (uint64_t i = 0; i < loop->getSize(); i++)
        ASSERT_EQ(loop->getSamples()[i], 0) << i;
    EXPECT_TRUE(rig.patch().dataRefs[mainpatch::kLooperRef]->isTouched());
}

} // namespace
} // namespace patchrt
