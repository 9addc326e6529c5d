/*
 * Holds one group voice's pitch, gain, velocity and pan, and turns them into a sample-player rate
 * and two ramped gain lines. Trigger items, velocity lists and the pan and gain setters all end in
 * aimGainLines, which retargets the left and right lines at the event's position. render plays and
 * declicks the sample, then multiplies each channel by its gain line.
 */
#include "patch/group_voice_core.h"

#include <cmath>

#include "patch/gain_law.h"

namespace patchrt {

namespace {
// Ramp time in ms for both gain lines, used at construction and at every reset.
constexpr double kGainLineRampMs = 1;
} // namespace

GroupVoiceCore::GroupVoiceCore() : leftGain(0, kGainLineRampMs), rightGain(0, kGainLineRampMs) {}

void GroupVoiceCore::initialize() {
    // Zeroing velocityFactor leaves scaledGain at 0 until a velocity list arrives.
    globalPitch = groupPitch = latchedPitch = triggerPitchOffset = 0;
    groupGainDb = gainOffsetDb = gain = velocityFactor = panPosition = scaledGain = 0;
    player = SamplePlayer{};
    // Both lines restart at 0 with the same 1 ms ramp they were built with.
    leftGain.reset(0, kGainLineRampMs);
    rightGain.reset(0, kGainLineRampMs);
    leftDeclick = DeclickState{};
    rightDeclick = DeclickState{};
}

// Items are applied from the last to the second. Velocity goes first, so the later setGainOffsetDb
// recomputes the gain with the new velocity factor. items[0] is never read here.
void GroupVoiceCore::applyTriggerItems(const double* items, std::size_t count,
                                       const EventPosition& at) {
    if (count > 4)
        receiveVelocityList(&items[4], 1, at);
    if (count > 3) {
        // The offset is stored before setPitch so the rate uses it; latchedPitch reapplies the
        // last latched pitch.
        triggerPitchOffset = items[3];
        setPitch(latchedPitch);
    }
    if (count > 2)
        setPan(items[2], at);
    if (count > 1)
        setGainOffsetDb(items[1], at);
}

// Latches the sum of global and group pitch, so later changes to either wait for the next latch.
void GroupVoiceCore::latchPitchAndArm(std::int64_t sampleOffset) {
    setPitch(globalPitch + groupPitch);
    player.armStart(sampleOffset);
}

void GroupVoiceCore::receiveVelocityList(const double* items, std::size_t count,
                                         const EventPosition& at) {
    // Maps velocity 0..1 linearly onto -24..0 dB: 0.5 gives -12 dB. An empty list gives 0 dB.
    const double db = count > 0 ? -24 + 24 * items[0] : 0;
    velocityFactor = dbToGain(db);
    // Reapplies the stored gain so scaledGain picks up the new factor.
    setGain(gain, at);
}

void GroupVoiceCore::setPitch(double pitch) {
    latchedPitch = pitch;
    const double semitones = pitch + triggerPitchOffset;
    // One octave per 12 semitones: +12 gives rate 2, -12 gives 0.5. A non-finite result puts the
    // rate at 0.
    const double rate = std::pow(2.0, semitones / 12);
    player.rate = std::isfinite(rate) ? rate : 0;
}

void GroupVoiceCore::aimGainLines(const EventPosition& at) {
    // The right line uses the pan window at position minus 1 and the left line the window at the
    // position itself, both scaled by the velocity-scaled gain.
    rightGain.receiveTarget(scaledGain * panWindow(panPosition - 1), at.blockStart, at.offset,
                            at.sampleRate);
    leftGain.receiveTarget(scaledGain * panWindow(panPosition), at.blockStart, at.offset,
                           at.sampleRate);
}

void GroupVoiceCore::setPan(double position, const EventPosition& at) {
    panPosition = position;
    aimGainLines(at);
}

void GroupVoiceCore::setGainOffsetDb(double db, const EventPosition& at) {
    gainOffsetDb = db;
    // The dB offset adds to the group gain before conversion, so setting either one uses the
    // other's stored value.
    setGain(dbToGain(groupGainDb + db), at);
}

void GroupVoiceCore::setGain(double g, const EventPosition& at) {
    gain = g;
    scaledGain = g * velocityFactor;
    aimGainLines(at);
}

void GroupVoiceCore::render(const SampleView& view, double sampleRate, double blockStart,
                            const VoiceBuffers& b, double* out0, double* out1, std::size_t n) {
    // The player fills the block buffers and positions, and the declicking then works in place on
    // those buffers.
    player.play(view, sampleRate, b.player0, b.player1, b.position, n);
    declickChannels(b.player0, b.player1, b.position, b.player0, b.player1, n, leftDeclick, rightDeclick);
    // The gain lines render into the outputs, which are then scaled by the declicked channels.
    leftGain.render(out0, n, blockStart);
    for (std::size_t k = 0; k < n; ++k)
        out0[k] = b.player0[k] * out0[k];
    rightGain.render(out1, n, blockStart);
    for (std::size_t k = 0; k < n; ++k)
        out1[k] = b.player1[k] * out1[k];
}

} // namespace patchrt
