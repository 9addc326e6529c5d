#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "patch/sound/declick.h"
#include "patch/sound/ramp_line.h"
#include "patch/sound/sample_player.h"
#include "patch/sound/sample_view.h"

namespace patchrt {

// Where in the owner's sample time an input acts: the owner's sample counter at the start of the
// current block, the event's sample offset in it and the sample rate.
struct EventPosition {
    double blockStart = 0;
    double offset = 0;
    double sampleRate = 44100;
};

// Scratch signals a voice renders into; each holds at least one block.
struct VoiceBuffers {
    double* player0;
    double* player1;
    double* position;
};

// The sound of one group's voice apart from its kit slot selection: pitch, velocity, pan and
// gain, the one-shot player, the declick stage and the two output gain lines.
class GroupVoiceCore {
public:
    GroupVoiceCore();

    void initialize();

    // Trigger items 1 to 4 (gain offset, pan, pitch offset, velocity), applied from the last to
    // the first; items beyond count are not applied. Item 0 (the slot) is the caller's: it
    // selects the slot and then calls latchPitchAndArm.
    void applyTriggerItems(const double* items, std::size_t count, const EventPosition& at);
    void latchPitchAndArm(std::int64_t sampleOffset);

    void receiveVelocityList(const double* items, std::size_t count, const EventPosition& at);
    void setPitch(double pitch);
    void setPan(double position, const EventPosition& at);
    void setGainOffsetDb(double db, const EventPosition& at);
    void setGain(double gain, const EventPosition& at);

    // Renders one block into out0 (left) and out1 (right).
    void render(const SampleView& view, double sampleRate, double blockStart, const VoiceBuffers& buffers, double* out0,
                double* out1, std::size_t n);

    // True when a block would give zeros on both outputs and change nothing but the declick's
    // memory of its last output: no sample playing or armed, no fade running, the gain lines
    // holding finite values.
    bool idle() const
    {
        return !player.playing && !player.startPending && player.startCountdown <= 0 && declickAtRest(leftDeclick) &&
               declickAtRest(rightDeclick) && heldAndFinite(leftGain) && heldAndFinite(rightGain);
    }
    // What such a block changes, without rendering it: a stopped player puts out zeros at
    // position 0, which the declick takes without a jump.
    void skipIdleBlock()
    {
        for (DeclickState* s : {&leftDeclick, &rightDeclick}) {
            s->lastOutput = 0;
            s->lastPosition = 0;
            s->lastDifference = 0;
        }
    }

    double globalPitch = 0;
    double groupPitch = 0;
    double latchedPitch = 0;
    double triggerPitchOffset = 0;
    double groupGainDb = 0;
    double gainOffsetDb = 0;
    double gain = 0;
    double velocityFactor = 0;
    double panPosition = 0;
    double scaledGain = 0;

    SamplePlayer player;
    RampLine leftGain;
    RampLine rightGain;
    DeclickState leftDeclick;
    DeclickState rightDeclick;

private:
    void aimGainLines(const EventPosition& at);
    static bool declickAtRest(const DeclickState& s)
    {
        return s.lastPosition == 0 && s.lastDifference == 0 && !(s.fadeCountdown > 0);
    }
    static bool heldAndFinite(const RampLine& line) { return line.segmentCount() == 0 && std::isfinite(line.value()); }
};

} // namespace patchrt
