/*
 * Carries out the fader looper's message handlers and per-block signal chain. A fader move clears
 * the record flag and restarts the idle clock; when the idle clock runs out, the record flag is
 * set and, if the looper is enabled, the mode switches to playback. Each block smooths the fader,
 * turns the host transport into a bar phase, builds that into a 16-bar cycle, maps the cycle to a
 * loop position, reads the loop and schedules snapshots. While recording, it also writes the
 * smoothed fader back. A block that does not record leaves most of its reading to
 * playbackSignal().
 */
#include "patch/looper/fader_looper.h"

#include <algorithm>
#include <cmath>

#include "patch/common/round_to_nearest.h"

#include "runtime/engine/resize_signal.h"

namespace patchrt {

double FaderLooper::faderMoved(double x, double tempo)
{
    faderValue = x;
    // At 120 BPM a beat is 500 ms, so the timeout is floor(0.38 * 500) = 190 ms. A tempo of 0
    // gives a timeout of 0.
    const double beatMs = tempo != 0 ? 60000 / tempo : 0;
    idleTimeoutMs = std::fmax(0, std::floor(kIdleFactor * beatMs));
    idleFlag = 0;
    mode = 1;
    // A record flag of 0 makes recording() true, so the next blocks write the fader into the loop.
    recordFlag = 0;
    return idleTimeoutMs;
}

FaderLooper::~FaderLooper()
{
    // Resizing to 0 releases each signal.
    for (double* signal : {smoothed_, phase_, cycle_, position_, playback_})
        resizeSignal(signal, signalSize_, 0);
}

void FaderLooper::faderMoved(double x, double tempo, EngineInterface& engine, EventTarget* target, MillisecondTime now)
{
    const double timeout = faderMoved(x, tempo);
    // Flushing first leaves at most one pending idle event, timed from this move.
    engine.flushClockEvents(target, kIdleClockId, false);
    engine.scheduleClockEvent(target, kIdleClockId, now + timeout);
}

void FaderLooper::prepare(Index maxBlockSize)
{
    // The signals only grow; a smaller or equal size keeps the allocation it already has.
    if (maxBlockSize <= signalSize_ && smoothed_ != nullptr)
        return;
    smoothed_ = resizeSignal(smoothed_, signalSize_, maxBlockSize);
    phase_ = resizeSignal(phase_, signalSize_, maxBlockSize);
    cycle_ = resizeSignal(cycle_, signalSize_, maxBlockSize);
    position_ = resizeSignal(position_, signalSize_, maxBlockSize);
    playback_ = resizeSignal(playback_, signalSize_, maxBlockSize);
    signalSize_ = maxBlockSize;
}

void FaderLooper::processBlock(Index n, const LooperTransport& transport, double sampleRate, double* loop,
                               std::uint64_t frames, EngineInterface& engine, EventTarget* target,
                               MillisecondTime blockStart)
{
    // Never process past the allocated signals.
    n = std::min(n, signalSize_);
    // The smoothed signal is read only by the writing.
    if (recording())
        smoothFader(smoothed_, n, sampleRate);
    else
        smoothFader(nullptr, n, sampleRate);
    double heldPhase = 0;
    if (phaseHeld(transport, n, heldPhase)) {
        // One phase throughout: after the first sample the cycle moves by d = 0, which leaves it
        // where it is (runCycle keeps it inside 0..1 or it is not a number).
        if (n > 0) {
            phase_[0] = heldPhase;
            runCycle(phase_, cycle_, 1);
            std::fill(cycle_ + 1, cycle_ + n, cycle);
        }
    } else {
        runBarPhasor(phase_, n, transport, sampleRate);
        runCycle(phase_, cycle_, n);
    }
    // Time of the next block in ms: 480 samples at 48000 Hz add 10 ms.
    const MillisecondTime nextBlock = blockStart + (1000 / sampleRate) * static_cast<double>(n);
    auto schedule = [&](double value) {
        engine.scheduleClockEventWithValue(target, kSnapshotClockId, nextBlock, value);
    };
    if (recording()) {
        playbackPending_ = false;
        loopPosition(cycle_, position_, n);
        // The whole block is read before it is written, so the snapshots and playback see the loop
        // as it was before this block.
        read(position_, playback_, n, loop, frames);
        takeSnapshots(playback_, n, sampleRate, schedule);
        write(position_, smoothed_, n, loop, frames);
        return;
    }
    // The loop keeps its content, so the reading may wait: only the snapshots need values now.
    takeSnapshotsAt([&](uint64_t i) { return readAt(positionAt(cycle_[i]), loop, frames); }, n, sampleRate, schedule);
    playbackPending_ = true;
    pendingLength_ = n;
    pendingLoop_ = loop;
    pendingFrames_ = frames;
}

const double* FaderLooper::playbackSignal()
{
    // The deferred part of the read uses the loop as it is now, so it must run before anything
    // else writes the loop.
    if (playbackPending_) {
        loopPosition(cycle_, position_, pendingLength_);
        read(position_, playback_, pendingLength_, pendingLoop_, pendingFrames_);
        playbackPending_ = false;
    }
    return playback_;
}

void FaderLooper::idleTimedOut()
{
    idleFlag = 1;
    // The mode becomes 2 (playing) only when the looper is enabled; the record flag of 1 stops
    // writes.
    mode = looperEnable + 1;
    recordFlag = 1;
}

void FaderLooper::setLooperEnable(double value)
{
    looperEnable = value;
    // The mode is 2 only while the looper is enabled and the fader is idle.
    mode = looperEnable * idleFlag + 1;
}

void FaderLooper::setLooperBars(double value)
{
    // The loop length as a fraction of the cycle is 2^(4 - v) / 16: v = 4 gives 1/16, v = 2 gives
    // 1/4, v = 0 gives the whole cycle.
    const double power = std::pow(2.0, 4 - value);
    loopFraction = std::isfinite(power) ? power * 0.0625 : 0;
}

void FaderLooper::resetCycle()
{
    cycle = 0;
    previousBarPhase = 0;
}

void FaderLooper::smoothFader(double* out, uint64_t n, double sampleRate)
{
    // A one-pole slide over 2 ms: at 48000 Hz that is 96 samples, so each step closes 1/96 of the
    // gap; the floor of 1 makes a sub-sample slide jump straight to the target.
    const double slideSamples = kSlideMs * sampleRate / 1000;
    const double coefficient = 1 / std::max(1.0, std::fabs(slideSamples));
    const double target = faderValue;
    double y = smoothedFader;
    for (uint64_t i = 0; i < n; i++) {
        const double next = y + (target - y) * coefficient;
        if (next == y) {
            // Settled: every later step returns `next` again (a zero of either sign steps to +0).
            if (out != nullptr)
                std::fill(out + i, out + n, next);
            y = next;
            break;
        }
        y = next;
        if (out != nullptr)
            out[i] = y;
    }
    smoothedFader = y;
}

double FaderLooper::barPeriod(const LooperTransport& transport)
{
    const double tempo = transport.tempo;
    // Bar length in beats: tempo 120 with bar rate 0.5 gives 960 / 240 = 4.
    const double period = tempo * 8 / (transport.barRate * 480);
    return period > 0 && tempo > 0 ? period : 0;
}

bool FaderLooper::phaseHeld(const LooperTransport& transport, uint64_t n, double& phase) const
{
    // The two ways runBarPhasor holds one phase: no usable period (0), or a transport stopped
    // on every sample (the phase where it stopped).
    if (!barPeriod(transport)) {
        phase = 0;
        return true;
    }
    for (uint64_t i = 0; i < n; i++)
        if (transport.running[i] != 0)
            return false;
    phase = barPhase;
    return true;
}

bool FaderLooper::runBarPhasor(double* out, uint64_t n, const LooperTransport& transport, double sampleRate)
{
    const double tempo = transport.tempo;
    const double period = barPeriod(transport);
    if (period == 0) {
        std::fill(out, out + n, 0.0);
        return true;
    }
    bool held = true;
    // h is the beat position inside the bar and k counts samples to the bar's end. With a 4-beat
    // bar, h = 1, 120 BPM and 48000 Hz, k = 3 * 60 * 48000 / 120 = 72000.
    double h = std::fmod(transport.beatTime, period);
    double k = roundToNearest((period - h) * 60 * sampleRate / tempo);
    const double beatsPerSample = tempo / 60 / sampleRate;
    for (uint64_t i = 0; i < n; i++) {
        if (transport.running[i] != 0) {
            held = false;
            barPhase = h / period;
            out[i] = barPhase;
            k = k - 1;
            h = h + beatsPerSample;
            // At the bar's end h wraps back by one period and k restarts at a full bar of samples.
            if (k <= 0) {
                h = h - period;
                k = roundToNearest(period * 60 * sampleRate / tempo);
            }
        } else {
            // A stopped sample repeats the last phase, without moving h or k.
            out[i] = barPhase;
        }
    }
    return held;
}

void FaderLooper::runCycle(const double* phase, double* out, uint64_t n)
{
    for (uint64_t i = 0; i < n; i++) {
        const double w = phase[i];
        if (w == previousBarPhase && cycle >= 0 && cycle <= 1) {
            // No movement (the transport stopped): d = 0 leaves a cycle inside 0..1 where it is.
            previousBarPhase = w;
            out[i] = cycle;
            continue;
        }
        double d = w - previousBarPhase;
        // The step is wrapped into -0.5..0.5, so a bar wrap from 0.99 to 0.01 counts as +0.02
        // rather than -0.98.
        if (d < -0.5)
            d = d + 1;
        else if (d > 0.5)
            d = d - 1;
        previousBarPhase = w;
        // A whole bar of phase moves the cycle by 1/16, so one cycle spans 16 bars.
        cycle = cycle + d / 16;
        if (cycle > 1 || cycle < 0)
            cycle = cycle - std::floor(cycle);
        out[i] = cycle;
    }
}

void FaderLooper::loopPosition(const double* cycleIn, double* out, uint64_t n) const
{
    for (uint64_t i = 0; i < n; i++)
        out[i] = positionAt(cycleIn[i]);
}

void FaderLooper::read(const double* position, double* out, uint64_t n, const double* buffer, uint64_t frames)
{
    for (uint64_t s = 0; s < n; s++)
        out[s] = readAt(position[s], buffer, frames);
}

double FaderLooper::readAt(double position, const double* buffer, uint64_t frames)
{
    if (frames == 0 || buffer == nullptr)
        return 0;
    const double count = static_cast<double>(frames);
    // The position scales onto frames 0..frames-1: with 100 frames, 0.5 gives 49.5, halfway
    // between frames 49 and 50. Positions outside the loop, or that are not numbers, read 0.
    const double a = position * (count - 1);
    if (!(a >= 0 && a < count))
        return 0;
    const uint64_t i = static_cast<uint64_t>(a);
    // The last frame interpolates toward frame 0, closing the loop.
    const uint64_t j = i + 1 > frames - 1 ? 0 : i + 1;
    return buffer[i] + (buffer[j] - buffer[i]) * (a - static_cast<double>(i));
}

void FaderLooper::write(const double* position, const double* smoothed, uint64_t n, double* buffer,
                        uint64_t frames) const
{
    if (frames == 0 || buffer == nullptr)
        return;
    const double count = static_cast<double>(frames);
    const double r = recordFlag;
    for (uint64_t s = 0; s < n; s++) {
        // The position is wrapped into 0..frames, and a negative remainder is shifted up by one
        // loop length.
        double f = std::fmod((count - 1) * position[s], count);
        if (f < 0)
            f = f + count;
        // A position that is not a number leaves the loop alone rather than indexing with it.
        if (!(f >= 0 && f < count))
            continue;
        const uint64_t i0 = static_cast<uint64_t>(f);
        const uint64_t i1 = i0 + 1 > frames - 1 ? 0 : i0 + 1;
        const double t = f - static_cast<double>(i0);
        const double v = smoothed[s];
        const double o0 = buffer[i0];
        const double o1 = buffer[i1];
        // With a record flag r of 0 the new value v replaces the old; any other r mixes old and
        // new in that proportion.
        const double u0 = o0 * r + v * (1 - r);
        const double u1 = o1 * r + v * (1 - r);
        // The write is spread over the two frames by distance: with t = 0.25, frame i0 gets 0.75
        // of u0 and frame i1 gets 0.25 of u1.
        buffer[i0] = u0 + (o0 - u0) * t;
        buffer[i1] = u1 + (o1 - u1) * (1 - t);
    }
}

} // namespace patchrt
