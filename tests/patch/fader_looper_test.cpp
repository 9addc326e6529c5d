#include "patch/looper/fader_looper.h"

#include "tests/patch/clock_midi_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace patchrt {
namespace {

TEST(FaderLooperTest, IdleTimeoutFollowsTheTempo)
{
    const struct {
        double tempo, expected;
    } cases[] = {{120, 190}, {60, 380}, {90, 253}, {0, 0}, {-30, 0}, {1e9, 0}};
    for (const auto& c : cases) {
        FaderLooper looper;
        EXPECT_EQ(looper.faderMoved(0.5, c.tempo), c.expected) << c.tempo;
        EXPECT_EQ(looper.idleTimeoutMs, c.expected);
    }
}

TEST(FaderLooperTest, ModeFollowsIdleAndEnable)
{
    FaderLooper looper;
    looper.faderMoved(0.3, 120);
    EXPECT_EQ(looper.mode, 1);
    EXPECT_EQ(looper.recordFlag, 0);
    EXPECT_EQ(looper.faderValue, 0.3);

    looper.idleTimedOut(); // looper disabled: recording stops, the live fader keeps driving
    EXPECT_EQ(looper.idleFlag, 1);
    EXPECT_EQ(looper.recordFlag, 1);
    EXPECT_FALSE(looper.playing());

    looper.setLooperEnable(1); // switched on while idle: playback starts
    EXPECT_TRUE(looper.playing());
    looper.setLooperEnable(0); // and off again: back to the live fader at once
    EXPECT_FALSE(looper.playing());
    looper.setLooperEnable(1);

    looper.faderMoved(0.4, 120); // touching the fader always returns to live and recording
    EXPECT_FALSE(looper.playing());
    EXPECT_EQ(looper.idleFlag, 0);
    EXPECT_EQ(looper.recordFlag, 0);
    looper.idleTimedOut();
    EXPECT_TRUE(looper.playing());
}

TEST(FaderLooperTest, LoopFractionByBars)
{
    const struct {
        double bars, fraction;
    } cases[] = {{0, 1}, {1, 0.5}, {2, 0.25}, {3, 0.125}, {4, 0.0625}, {-2000, 0}};
    for (const auto& c : cases) {
        FaderLooper looper;
        looper.setLooperBars(c.bars);
        EXPECT_EQ(looper.loopFraction, c.fraction) << c.bars;
    }
}

TEST(FaderLooperTest, SmoothingSlidesOverTwoMilliseconds)
{
    FaderLooper looper;
    looper.faderValue = 1;
    std::vector<double> out(4);
    looper.smoothFader(out.data(), out.size(), 44100);
    const double c = 1 / 88.2;
    EXPECT_DOUBLE_EQ(out[0], c);
    EXPECT_DOUBLE_EQ(out[1], c + (1 - c) * c);
    EXPECT_DOUBLE_EQ(looper.smoothedFader, out[3]);

    // A tiny sample rate makes the slide shorter than a sample: the target is reached at once.
    FaderLooper fast;
    fast.faderValue = 0.7;
    fast.smoothFader(out.data(), 1, 100);
    EXPECT_EQ(out[0], 0.7);
}

struct PhasorRun {
    std::vector<double> running;
    std::vector<double> phase;
};

PhasorRun runPhasor(FaderLooper& looper, double tempo, double beatTime, uint64_t n, double sampleRate, double run = 1)
{
    PhasorRun r{std::vector<double>(n, run), std::vector<double>(n)};
    LooperTransport transport;
    transport.tempo = tempo;
    transport.barRate = 1 / (4 * (60 / tempo));
    transport.beatTime = beatTime;
    transport.running = r.running.data();
    looper.runBarPhasor(r.phase.data(), n, transport, sampleRate);
    return r;
}

TEST(FaderLooperTest, BarPhasorFollowsTheBeatPosition)
{
    // 120 BPM at 48 kHz: a beat is 24000 samples, a bar 96000.
    FaderLooper looper;
    PhasorRun r = runPhasor(looper, 120, 3.5, 24001, 48000);
    EXPECT_DOUBLE_EQ(r.phase[0], 3.5 / 4);
    EXPECT_NEAR(r.phase[11999], (3.5 + 11999.0 / 24000) / 4, 1e-9);
    EXPECT_NEAR(r.phase[12000], 0, 1e-9); // the bar line, half a beat later
    EXPECT_NEAR(r.phase[24000], 0.125, 1e-9);

    // Beat positions past the first bar fold back into it.
    FaderLooper later;
    r = runPhasor(later, 120, 9, 1, 48000);
    EXPECT_DOUBLE_EQ(r.phase[0], 0.25);
}

TEST(FaderLooperTest, BarPhasorHoldsWhileStoppedAndIsSilentWithoutTempo)
{
    FaderLooper looper;
    PhasorRun r = runPhasor(looper, 120, 1, 8, 48000);
    const double last = r.phase[7];
    std::vector<double> running = {1, 1, 0, 0, 0};
    std::vector<double> phase(running.size());
    LooperTransport transport;
    transport.tempo = 120;
    transport.barRate = 0.5;
    transport.beatTime = 2;
    transport.running = running.data();
    looper.runBarPhasor(phase.data(), phase.size(), transport, 48000);
    EXPECT_DOUBLE_EQ(phase[1], (2 + 1 / 24000.0) / 4);
    EXPECT_EQ(phase[2], phase[1]);
    EXPECT_EQ(phase[4], phase[1]);

    FaderLooper stoppedFromStart;
    r = runPhasor(stoppedFromStart, 120, 1, 4, 48000, 0);
    EXPECT_EQ(r.phase[3], 0);
    EXPECT_NE(last, 0);

    FaderLooper noTempo;
    transport.tempo = 0;
    transport.barRate = std::numeric_limits<double>::infinity();
    std::vector<double> zeros(5, 7.0);
    noTempo.runBarPhasor(zeros.data(), zeros.size(), transport, 48000);
    for (double v : zeros)
        EXPECT_EQ(v, 0);
}

TEST(FaderLooperTest, CycleAccumulatesWrappedBarSteps)
{
    FaderLooper looper;
    // One bar rising, wrapping at the bar line, then a jump backwards of more than half a bar.
    const std::vector<double> phase = {0.25, 0.5, 0.75, 0.0, 0.25, 0.9};
    std::vector<double> cycle(phase.size());
    looper.runCycle(phase.data(), cycle.data(), phase.size());
    EXPECT_DOUBLE_EQ(cycle[0], 0.25 / 16);
    EXPECT_DOUBLE_EQ(cycle[3], 1.0 / 16); // 0.75 -> 0 counts as a quarter bar forward
    EXPECT_DOUBLE_EQ(cycle[5], 0.9 / 16); // 0.25 -> 0.9 counts as 0.35 of a bar back

    // Running backwards below 0 folds into [0, 1).
    FaderLooper back;
    const std::vector<double> down = {0.9};
    back.runCycle(down.data(), cycle.data(), 1);
    EXPECT_DOUBLE_EQ(cycle[0], 1 - 0.1 / 16);

    back.resetCycle();
    EXPECT_EQ(back.cycle, 0);
    EXPECT_EQ(back.previousBarPhase, 0);
}

TEST(FaderLooperTest, LoopPositionWrapsAtTheLoopFraction)
{
    FaderLooper looper;
    looper.setLooperBars(4);
    const std::vector<double> cycle = {0.03, 0.0625, 0.07, 0.5};
    std::vector<double> position(cycle.size());
    looper.loopPosition(cycle.data(), position.data(), cycle.size());
    EXPECT_DOUBLE_EQ(position[0], 0.03);
    EXPECT_DOUBLE_EQ(position[1], 0);
    EXPECT_NEAR(position[2], 0.0075, 1e-15);
    EXPECT_DOUBLE_EQ(position[3], 0);

    looper.loopFraction = 0;
    looper.loopPosition(cycle.data(), position.data(), cycle.size());
    EXPECT_EQ(position[2], 0);
}

TEST(FaderLooperTest, ReadInterpolatesAndWrapsToTheFirstFrame)
{
    const std::vector<double> buffer = {1, 3, 5, 9, 2}; // 5 frames: a = position * 4
    const std::vector<double> position = {0, 0.125, 0.5625, 1, 1.25, -0.01, 1.2, std::nan("")};
    std::vector<double> out(position.size(), -1);
    FaderLooper::read(position.data(), out.data(), position.size(), buffer.data(), buffer.size());
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2); // halfway between frames 0 and 1
    EXPECT_EQ(out[2], 6); // a quarter of the way from 5 to 9
    EXPECT_EQ(out[3], 2); // last frame
    EXPECT_EQ(out[4], 0); // a = 5 lies outside
    EXPECT_EQ(out[5], 0);
    EXPECT_DOUBLE_EQ(out[6], 2 + (1 - 2) * 0.8); // past the last frame it leans on frame 0
    EXPECT_EQ(out[7], 0);

    std::vector<double> empty(3, -1);
    FaderLooper::read(position.data(), empty.data(), 3, nullptr, 0);
    EXPECT_EQ(empty, std::vector<double>(3, 0));
}

TEST(FaderLooperTest, WriteSpreadsTheFaderAsymmetrically)
{
    struct Case {
        const char* what;
        double record;
        uint64_t frames;
        double position;
        std::vector<double> before;
        std::vector<double> after;
    };
    const Case cases[] = {
        // f = 2.25: frame 2 keeps a quarter of its old value, frame 3 three quarters.
        {"recording between frames", 0, 5, 2.25 / 4, {0, 0, 4, 8, 0}, {0, 0, 1.75, 6.25, 0}},
        {"recording on a frame", 0, 5, 0.5, {0, 0, 4, 8, 0}, {0, 0, 1, 8, 0}},
        {"last frame wraps to the first", 0, 5, 4.5 / 4, {2, 0, 0, 0, 2}, {1.5, 0, 0, 0, 1.5}},
        {"keeping", 1, 5, 2.25 / 4, {0, 0, 4, 8, 0}, {0, 0, 4, 8, 0}},
        {"not a number", 0, 3, std::nan(""), {4, 4, 4}, {4, 4, 4}},
    };
    for (const Case& c : cases) {
        FaderLooper looper;
        looper.recordFlag = c.record;
        std::vector<double> buffer = c.before;
        const double smoothed = 1;
        looper.write(&c.position, &smoothed, 1, buffer.data(), c.frames);
        EXPECT_EQ(buffer, c.after) << c.what;
    }
    FaderLooper looper;
    const double position = 0.5, smoothed = 1;
    looper.write(&position, &smoothed, 1, nullptr, 0); // an empty loop is not written
}

TEST(FaderLooperTest, SnapshotsEveryFiveMillisecondsAcrossBlocks)
{
    FaderLooper looper;
    std::vector<double> playback(512);
    for (size_t i = 0; i < playback.size(); i++)
        playback[i] = static_cast<double>(i);
    std::vector<double> taken;
    auto take = [&](double v) { taken.push_back(v); };
    looper.takeSnapshots(playback.data(), 512, 44100, take);
    EXPECT_EQ(taken, (std::vector<double>{0, 221, 441})); // every 220.5 samples
    taken.clear();
    looper.takeSnapshots(playback.data(), 512, 44100, take);
    // 661.5, 882, 1102.5 -> block offsets 150, 370; 1102.5 falls in the third block
    EXPECT_EQ(taken, (std::vector<double>{150, 370}));
    EXPECT_EQ(looper.sampleCount, 1024);

    looper.snapshotIntervalMs = 0;
    taken.clear();
    looper.takeSnapshots(playback.data(), 512, 44100, take);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(looper.sampleCount, 1536);
}

} // namespace
} // namespace patchrt

namespace patchrt {
namespace {

TEST(FaderLooperTest, FaderMoveRestartsTheIdleClock)
{
    ClockMidiRecorder engine;
    EventTarget* target = reinterpret_cast<EventTarget*>(&engine); // only compared
    FaderLooper looper;
    looper.faderMoved(0.5, 120, engine, target, 1000);
    ASSERT_EQ(engine.flushes.size(), 1u);
    EXPECT_EQ(engine.flushes[0].index, -1357044121);
    EXPECT_FALSE(engine.flushes[0].execute);
    ASSERT_EQ(engine.clocks.size(), 1u);
    EXPECT_EQ(engine.clocks[0].index, -1357044121);
    EXPECT_EQ(engine.clocks[0].time, 1190);
    EXPECT_FALSE(engine.clocks[0].hasValue);
}

TEST(FaderLooperTest, BlockPlaysWhatTheLoopHeldBeforeItWrites)
{
    ClockMidiRecorder engine;
    EventTarget* target = reinterpret_cast<EventTarget*>(&engine);
    std::vector<double> loop(96000, 0.0);
    FaderLooper looper;
    looper.prepare(512);
    looper.faderValue = 0.25;
    loop[0] = 0.75;

    // Transport stopped: the position stays at frame 0, which the block both reads and writes.
    std::vector<double> stopped(512, 0);
    LooperTransport transport;
    transport.running = stopped.data();
    looper.processBlock(512, transport, 44100, loop.data(), loop.size(), engine, target, 100);

    for (int i = 0; i < 512; i++)
        ASSERT_EQ(looper.playbackSignal()[i], 0.75) << i;
    ASSERT_EQ(engine.clocks.size(), 3u); // samples 0, 221 and 441
    const double nextBlock = 100 + (1000 / 44100.0) * 512;
    for (const auto& clock : engine.clocks) {
        EXPECT_EQ(clock.index, 1646922831);
        EXPECT_EQ(clock.time, nextBlock);
        EXPECT_EQ(clock.value, 0.75);
    }
    // Recording overwrote frame 0 with the smoothed fader, which is close to its target by now.
    EXPECT_NEAR(loop[0], 0.25, 1e-3);

    // Once idle the loop keeps its content.
    looper.idleTimedOut();
    const double held = loop[0];
    looper.faderValue = 0.9;
    looper.processBlock(512, transport, 44100, loop.data(), loop.size(), engine, target, nextBlock);
    EXPECT_EQ(loop[0], held);
    EXPECT_EQ(looper.playbackSignal()[0], held);
}

} // namespace
} // namespace patchrt
