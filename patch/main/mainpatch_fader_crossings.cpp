#include "patch/main/mainpatch.h"

#include "patch/common/list_index.h"
#include "patch/subpatchers/subpatchers.h"

#include "runtime/events/message_tag.h"
#include "runtime/core/platform_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace patchrt {

// Fader crossings, shakes and lane firing. Each setter has already taken the common setter steps.

namespace {

constexpr MessageTag kFaderLooper = messageTagHash("Fader Looper");
constexpr MessageTag kTrig = messageTagHash("Trig");

constexpr int kLanes = 8;
constexpr number kCountASlots = 20; // "COUNTA_1" .. "COUNTA_4"
constexpr number kCountBSlots = 24; // "COUNTB_1" .. "COUNTB_4"

// Every firing goes through the quantizer, which hands it back at once or holds it.
void sendToQuantizer(mainpatch& patch, number slot, number velocity)
{
    patch.p_01->setCurrentTime(patch.currentTime());
    patch.p_01->trigger(slot, velocity);
}

// Emits the counter's slot offset and steps it: 0, 1, 2, 3, 0, ...
number stepCount(number& count)
{
    const number emitted = count;
    count = count + 1;
    if (count > 3)
        count = 0;
    return emitted;
}

// A lane's own sample first, then the count sample tied to the outermost lanes: lane H of the
// right row steps count B and restarts count A, lane A of the left row the other way round.
void fireLane(mainpatch& patch, number lane, number velocity)
{
    FaderCrossingsState& c = patch.crossings;
    sendToQuantizer(patch, lane, velocity);
    if (lane == c.countBKey) {
        c.countA = 0;
        const number slot = stepCount(c.countB) + kCountBSlots;
        sendToQuantizer(patch, slot, velocity);
        c.shakerPair = 1;
    }
    if (lane == c.countAKey) {
        c.shakerPair = 0;
        c.countB = 0;
        const number slot = stepCount(c.countA) + kCountASlots;
        sendToQuantizer(patch, slot, velocity);
    }
}

// A point exactly at the new position fires, one exactly at the previous position does not;
// points passed in one move fire in the order the fader passes them.
void detectTrigCrossings(mainpatch& patch, number x)
{
    FaderCrossingsState& c = patch.crossings;
    list& rightPoints = patch.trigPoints.rightPoints;
    list& leftPoints = patch.trigPoints.leftPoints;
    const number p = c.lastPosition;
    const number n = c.laneCount;
    const std::uint64_t lanes = toListIndex(n) == UINT64_MAX ? 0 : toListIndex(n);
    if (x > p) {
        for (std::uint64_t i = 0; i < lanes; ++i) {
            if (c.rightMask[i] == 0)
                continue;
            const number r = rightPoints[i];
            if (x >= r && r > p)
                fireLane(patch, static_cast<number>(i) + n, 1);
        }
    } else if (x < p) {
        for (std::uint64_t i = lanes; i-- > 0;) {
            if (c.leftMask[i] == 0)
                continue;
            const number l = leftPoints[i];
            if (x <= l && l < p)
                fireLane(patch, static_cast<number>(i), 1);
        }
    }
    c.lastPosition = x;
}

// One shake per change of direction by strictly more than the threshold; a continued run only
// moves the extreme. A disabled direction still turns the run.
void shakeStep(mainpatch& patch, number x)
{
    FaderCrossingsState& c = patch.crossings;
    number& e = c.lastExtreme;
    number& d = c.shakeDirection;
    const number t = c.shakeThreshold;
    if (e < 0) {
        e = x;
    } else if (x - e > 0) {
        if (d > 0) {
            e = x;
        } else if (x - e > t) {
            e = x;
            d = 1;
            if (c.shakeRightEnable != 0)
                sendToQuantizer(patch, c.shakerLaneBase + 1 + 2 * c.shakerPair, 1);
        }
    } else {
        if (d < 0) {
            e = x;
        } else if (x - e < -t) {
            e = x;
            d = -1;
            if (c.shakeLeftEnable != 0)
                sendToQuantizer(patch, c.shakerLaneBase + 2 * c.shakerPair, 1);
        }
    }
}

// A kit list entry for a slot, or the stored field when the slot lies outside the list. Such a
// read is reported like any list read past its end, though it keeps the field instead of reading 0.
bool lookUpKitField(const list& kitList, std::uint64_t index, number& field)
{
    if (index < kitList.length) {
        field = kitList.values[index];
        return true;
    }
    reportListError("list index out of range");
    return false;
}

} // namespace

void mainpatch::quantizeChanged(number v)
{
    p_01->setCurrentTime(_currentTime);
    p_01->setQuantize(v);
}

void mainpatch::laneToggleChanged(ParameterIndex index, number v)
{
    const bool rightRow = index < params::kTrigALeft;
    const ParameterIndex lane = index - (rightRow ? params::kTrigARight : params::kTrigALeft);
    if (lane < 0 || lane >= kLanes)
        return;
    number* toggles = rightRow ? crossings.rightToggles : crossings.leftToggles;
    list& mask = rightRow ? crossings.rightMask : crossings.leftMask;
    toggles[lane] = v;
    mask.fill(0, kLanes);
    for (int k = 0; k < kLanes; ++k)
        mask[static_cast<std::uint64_t>(k)] = toggles[k];
}

void mainpatch::shakerChanged(number v)
{
    crossings.shakeThreshold = std::min(std::max(0.99 + v * (0.01 - 0.99), 0.01), 0.99);
}

void mainpatch::shakeRightChanged(number v)
{
    crossings.shakeRightEnable = v;
}

void mainpatch::shakeLeftChanged(number v)
{
    crossings.shakeLeftEnable = v;
}

void mainpatch::handleFaderPosition(number x)
{
    detectTrigCrossings(*this, x);
    shakeStep(*this, x);
    getEngine()->sendNumMessage(kFaderLooper, 0, x, _currentTime);
}

void mainpatch::receiveQuantizedTrig(const list& trigger)
{
    const number slot = trigger[0];
    const number velocity = trigger[1];

    getEngine()->sendListMessage(kTrig, 0, trigger, _currentTime);

    notes.setVelocityFromTrigger(velocity);
    crossings.noteSlot.fill(slot, 1);
    playSlotNote(crossings.noteSlot);

    // The voice of the slot's group gets [slot, gain offset dB, pan 0..1, pitch offset, velocity].
    // A slot outside a kit list keeps the field of the last voice trigger.
    const std::uint64_t index = toListIndex(slot);
    FaderCrossingsState& c = crossings;
    lookUpKitField(kitPitches, index, c.lastPitchOffset);
    number pan = 0;
    if (lookUpKitField(kitPans, index, pan))
        c.lastPan = (pan + 1) * 0.5;
    lookUpKitField(kitGains, index, c.lastGainOffset);
    c.lastSlot = std::trunc(slot);
    c.lastVelocity = velocity;
    number group = 0;
    if (!lookUpKitField(kitGroups, index, group))
        return;
    // Only the whole numbers 1 .. 8 name a group.
    if (!(group >= 1 && group <= 8 && group == std::trunc(group)))
        return;
    list& fields = c.voiceTrigger;
    fields.fill(0, 5);
    fields[0] = c.lastSlot;
    fields[1] = c.lastGainOffset;
    fields[2] = c.lastPan;
    fields[3] = c.lastPitchOffset;
    fields[4] = c.lastVelocity;
    GroupVoiceSubpatcher* voice = voiceOfGroup(static_cast<int>(group));
    voice->setCurrentTime(_currentTime);
    voice->receiveTrigger(fields);
}

} // namespace patchrt
