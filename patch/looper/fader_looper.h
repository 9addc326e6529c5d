#pragma once

#include <cmath>
#include <cstdint>

#include "patch/common/clock_ids.h"

#include "runtime/engine/engine_interface.h"
#include "runtime/events/event_target.h"
#include "runtime/core/types.h"

namespace patchrt {

// What the looper reads of the host's transport for one block.
struct LooperTransport {
    double tempo = 120;              // tempo in force at the block start
    double barRate = 0.5;            // bar rate kept from the last tempo change
    double beatTime = 0;             // beat position at the block start
    const double* running = nullptr; // per sample of the block: 1 running, 0 stopped
};

// The fader looper: records the smoothed fader into a loop locked to the host's bars and, once
// the fader is left idle, plays it back in its place. The main patcher keeps the clocks and the
// buffer; this class keeps the state and does the arithmetic of the message and signal steps.
class FaderLooper {
public:
    FaderLooper() = default;
    FaderLooper(const FaderLooper&) = delete;
    FaderLooper& operator=(const FaderLooper&) = delete;
    ~FaderLooper();

    static constexpr ClockIndex kIdleClockId = clockid::kFaderIdle;
    static constexpr ClockIndex kSnapshotClockId = clockid::kLooperSnapshot;
    static constexpr double kIdleFactor = 0.38;
    static constexpr double kSlideMs = 2;

    // Message domain.
    double faderValue = 0;
    double idleFlag = 0;
    double recordFlag = 0;
    double looperEnable = 0;
    double mode = 1;
    double idleTimeoutMs = 500;
    double loopFraction = 0.0625;
    double snapshotIntervalMs = 5;

    // Signal domain.
    double smoothedFader = 0;
    double barPhase = 0;
    double cycle = 0;
    double previousBarPhase = 0;
    int64_t sampleCount = 0;
    double nextSnapshot = 0;

    // The fader moved to x: recording resumes and the live fader drives the trigger logic.
    // Returns the idle timeout (ms) after which the idle clock should fire.
    double faderMoved(double x, double tempo);
    void idleTimedOut();
    void setLooperEnable(double value);
    void setLooperBars(double value);
    bool playing() const { return mode == 2; }

    // The whole of the "Fader" setter's own work but the hand-over to the trigger logic: the
    // idle clock of `target` starts again from `now`.
    void faderMoved(double x, double tempo, EngineInterface& engine, EventTarget* target, MillisecondTime now);

    void resetCycle();

    // Sizes the per-block signals for blocks of up to maxBlockSize samples.
    void prepare(Index maxBlockSize);

    // The looper's part of a block, in order: smoothing, bar phasor, cycle, position, reading,
    // snapshots (scheduled on `target` at the start of the next block), writing. The loop is read
    // over the whole block before the block writes into it.
    void processBlock(Index n, const LooperTransport& transport, double sampleRate, double* loop, std::uint64_t frames,
                      EngineInterface& engine, EventTarget* target, MillisecondTime blockStart);

    // The last block's playback signal. A block that did not record computes it only where a
    // snapshot needed it; the rest is filled in here, on the first request (from the loop as it
    // is then: call it before anything else writes the loop).
    const double* playbackSignal();

    // Per-block steps, in the order the block runs them. Every output holds n samples; a null
    // out for the smoothing moves only its state.
    void smoothFader(double* out, uint64_t n, double sampleRate);
    // True, with that phase, when runBarPhasor would put out one phase for the whole block.
    bool phaseHeld(const LooperTransport& transport, uint64_t n, double& phase) const;
    // Returns true when every sample of the block holds one phase (the transport stopped throughout).
    bool runBarPhasor(double* out, uint64_t n, const LooperTransport& transport, double sampleRate);
    void runCycle(const double* phase, double* out, uint64_t n);
    void loopPosition(const double* cycleIn, double* out, uint64_t n) const;
    static void read(const double* position, double* out, uint64_t n, const double* buffer, uint64_t frames);
    // One sample of read().
    static double readAt(double position, const double* buffer, uint64_t frames);
    // Calls schedule(playbackAt(i)) for every snapshot sample i of the block, in order.
    template <class PlaybackAt, class Schedule>
    void takeSnapshotsAt(PlaybackAt&& playbackAt, uint64_t n, double sampleRate, Schedule&& schedule);
    template <class Schedule>
    void takeSnapshots(const double* playback, uint64_t n, double sampleRate, Schedule&& schedule)
    {
        takeSnapshotsAt([playback](uint64_t i) { return playback[i]; }, n, sampleRate, schedule);
    }
    void write(const double* position, const double* smoothed, uint64_t n, double* buffer, uint64_t frames) const;
    // Whether write() can change the loop: not while the record flag is 1, which keeps every
    // finite frame exactly as it is.
    bool recording() const { return recordFlag != 1; }

private:
    // The bar phasor's period; 0 when the tempo or bar rate gives none it can use.
    static double barPeriod(const LooperTransport& transport);
    double positionAt(double cycleValue) const { return loopFraction == 0 ? 0 : std::fmod(cycleValue, loopFraction); }

    Index signalSize_ = 0;
    // A block that did not record: what playbackSignal() needs to fill in the rest.
    bool playbackPending_ = false;
    uint64_t pendingLength_ = 0;
    const double* pendingLoop_ = nullptr;
    uint64_t pendingFrames_ = 0;
    double* smoothed_ = nullptr;
    double* phase_ = nullptr;
    double* cycle_ = nullptr;
    double* position_ = nullptr;
    double* playback_ = nullptr;
};

template <class PlaybackAt, class Schedule>
void FaderLooper::takeSnapshotsAt(PlaybackAt&& playbackAt, uint64_t n, double sampleRate, Schedule&& schedule)
{
    // Sample positions only grow through the block: when its last one is short of the next
    // snapshot, so is every other.
    if (snapshotIntervalMs > 0 && n > 0 &&
        static_cast<double>(sampleCount + static_cast<int64_t>(n - 1)) >= nextSnapshot) {
        const double step = snapshotIntervalMs * sampleRate / 1000;
        for (uint64_t i = 0; i < n; i++) {
            if (static_cast<double>(sampleCount + static_cast<int64_t>(i)) >= nextSnapshot) {
                schedule(playbackAt(i));
                nextSnapshot += step;
            }
        }
    }
    sampleCount += static_cast<int64_t>(n);
}

} // namespace patchrt
