/*
 * Renders one group's voice. Trigger items and the pitch, gain, pan and velocity inputs set the
 * player's rate and aim the left and right gain lines. render then plays the sample, passes it
 * through the declick stage and scales it by those lines. An idle voice only writes zeros. A
 * steady voice runs the player, declick and gains in one loop, and every other block takes the
 * separate passes.
 */
#include "patch/sound/group_voice_core.h"

#include <algorithm>
#include <cmath>

#include "patch/sound/gain_law.h"

namespace patchrt {

namespace {
// Ramp time in milliseconds that both gain lines are built and reset with, so gain and pan changes
// glide rather than jump.
constexpr double kGainLineRampMs = 1;
} // namespace

GroupVoiceCore::GroupVoiceCore() : leftGain(0, kGainLineRampMs), rightGain(0, kGainLineRampMs)
{
}

void GroupVoiceCore::initialize()
{
    // With velocityFactor reset to 0, every setGain aims the lines at 0; receiveVelocityList is
    // what raises the factor.
    globalPitch = groupPitch = latchedPitch = triggerPitchOffset = 0;
    groupGainDb = gainOffsetDb = gain = velocityFactor = panPosition = scaledGain = 0;
    player = SamplePlayer{};
    leftGain.reset(0, kGainLineRampMs);
    rightGain.reset(0, kGainLineRampMs);
    leftDeclick = DeclickState{};
    rightDeclick = DeclickState{};
}

void GroupVoiceCore::applyTriggerItems(const double* items, std::size_t count, const EventPosition& at)
{
    // items[4] is passed on as a one-item velocity list. Each item re-aims the gain lines as it is
    // applied, and the gain offset, applied last, sets the final targets.
    if (count > 4)
        receiveVelocityList(&items[4], 1, at);
    if (count > 3) {
        triggerPitchOffset = items[3];
        // Re-applies the latched pitch, so the new offset changes the rate while latchedPitch
        // stays as it was.
        setPitch(latchedPitch);
    }
    if (count > 2)
        setPan(items[2], at);
    if (count > 1)
        setGainOffsetDb(items[1], at);
}

void GroupVoiceCore::latchPitchAndArm(std::int64_t sampleOffset)
{
    // Global plus group pitch is latched before the player is armed at sampleOffset, so the armed
    // start plays at this trigger's rate.
    setPitch(globalPitch + groupPitch);
    player.armStart(sampleOffset);
}

void GroupVoiceCore::receiveVelocityList(const double* items, std::size_t count, const EventPosition& at)
{
    // Velocity 0..1 maps onto -24..0 dB: 1 gives gain 1, 0.5 gives -12 dB (about 0.251), and an
    // empty list counts as 0 dB.
    const double db = count > 0 ? -24 + 24 * items[0] : 0;
    velocityFactor = dbToGain(db);
    setGain(gain, at);
}

void GroupVoiceCore::setPitch(double pitch)
{
    latchedPitch = pitch;
    const double semitones = pitch + triggerPitchOffset;
    // 12 semitones give rate 2 and -12 give 0.5. A NaN or overflowing result sets rate 0 instead
    // of being passed to the player.
    const double rate = std::pow(2.0, semitones / 12);
    player.rate = std::isfinite(rate) ? rate : 0;
}

void GroupVoiceCore::aimGainLines(const EventPosition& at)
{
    // Pan 0.5 gives both lines sqrt(0.5), about 0.707 of scaledGain. Pan 0 gives the left line the
    // full gain and the right line panWindow(-1) = 0.
    rightGain.receiveTarget(scaledGain * panWindow(panPosition - 1), at.blockStart, at.offset, at.sampleRate);
    leftGain.receiveTarget(scaledGain * panWindow(panPosition), at.blockStart, at.offset, at.sampleRate);
}

void GroupVoiceCore::setPan(double position, const EventPosition& at)
{
    panPosition = position;
    aimGainLines(at);
}

void GroupVoiceCore::setGainOffsetDb(double db, const EventPosition& at)
{
    gainOffsetDb = db;
    // Group gain and trigger offset are added in dB before conversion, so -6 and -6 give
    // 10^(-0.6), about 0.251.
    setGain(dbToGain(groupGainDb + db), at);
}

void GroupVoiceCore::setGain(double g, const EventPosition& at)
{
    gain = g;
    scaledGain = g * velocityFactor;
    aimGainLines(at);
}

void GroupVoiceCore::render(const SampleView& view, double sampleRate, double blockStart, const VoiceBuffers& b,
                            double* out0, double* out1, std::size_t n)
{
    if (idle()) {
        // Zero times a finite gain: the outputs are zeros (their sign never reaches the mix).
        std::fill(out0, out0 + n, 0.0);
        std::fill(out1, out1 + n, 0.0);
        skipIdleBlock();
        return;
    }
    const bool gainsHeld = leftGain.segmentCount() == 0 && rightGain.segmentCount() == 0;
    // The fused pass needs held gain lines, a playing sample with no start counting down, more
    // than one frame of sample data, and a declick pair that SharedPositionDeclick accepts.
    if (gainsHeld && player.playing && player.startCountdown <= 0 && view.frames > 1 && view.samples &&
        SharedPositionDeclick::applies(leftDeclick, rightDeclick)) {
        // Playing with nothing armed: the player, the declick and the gains in one pass, each
        // sample taking exactly the steps the separate passes give it.
        const double step = player.stepFor(view, sampleRate);
        const double length = static_cast<double>(view.frames);
        // A zero step or a read index outside the sample leaves the whole block to the separate
        // passes.
        if (step != 0 && player.readIndex < length && player.readIndex >= 0) {
            const double g0 = leftGain.value(), g1 = rightGain.value();
            SharedPositionDeclick declick(leftDeclick, rightDeclick);
            const std::size_t done = SamplePlayer::playSteady(view, step, player.readIndex, 0, n,
                                                              [&](std::size_t k, double s0, double s1, double p) {
                                                                  double y0, y1;
                                                                  declick.step(s0, s1, p, y0, y1);
                                                                  out0[k] = y0 * g0;
                                                                  out1[k] = y1 * g1;
                                                              });
            // Writes the declick's memories back into both channel states, so the next block
            // continues from where this pass ended.
            declick.store(leftDeclick, rightDeclick);
            if (done == n)
                return;
            // The sample ended inside the block: the rest goes the usual way.
            out0 += done;
            out1 += done;
            n -= done;
            // blockStart moves on with the pointers, so the remaining passes render the rest of
            // the block from the sample where the steady pass stopped.
            blockStart += static_cast<double>(done);
        }
    }
    player.play(view, sampleRate, b.player0, b.player1, b.position, n);
    // With held gains, the declick and the scaling can be done in one call. A false result leaves
    // them to the passes below.
    if (gainsHeld && declickChannelsScaled(b.player0, b.player1, b.position, out0, out1, n, leftDeclick, rightDeclick,
                                           leftGain.value(), rightGain.value()))
        return;
    // The declick result is written back into the player buffers, which are then used as
    // multipliers for the gain-line signals.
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
