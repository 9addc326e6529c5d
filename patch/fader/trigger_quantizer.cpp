/*
 * Runs the trigger quantizer on top of its Host: Quantize picks one of six tempo-locked metros,
 * the MIDI Ext gate or pass-through, and held firings are parked per slot until a tick of the
 * selected metro or a note-on releases them. Each metro is a host clock, flushed and rescheduled
 * to the next grid point whenever tempo, transport or the selection changes, and each tick
 * schedules its successor.
 */
#include "patch/fader/trigger_quantizer.h"

#include <algorithm>
#include <cmath>

#include "patch/common/list_index.h"
#include "patch/fader/quantizer_grid.h"

namespace patchrt {

namespace {

// Names whose hashes resolveTag matches; the constants below hash the same strings at compile
// time.
constexpr const char* kNames[] = {
    "p_obj-160/toggle_obj-65",
    "p_obj-160/button_obj-169",
    "p_obj-160/loadbang_obj-131",
    "p_obj-160/number_obj-2",
    "valout",
    "valin",
    "setup",
    "format",
    "bangout",
    "bangin",
    "startupbang",
};

constexpr auto kTransportToggle = messageTagHash("p_obj-160/toggle_obj-65");
constexpr auto kReapplyButton = messageTagHash("p_obj-160/button_obj-169");
constexpr auto kLoadbang = messageTagHash("p_obj-160/loadbang_obj-131");
constexpr auto kTempoNumber = messageTagHash("p_obj-160/number_obj-2");
constexpr auto kValout = messageTagHash("valout");
constexpr auto kValin = messageTagHash("valin");
constexpr auto kFormat = messageTagHash("format");
constexpr auto kBangout = messageTagHash("bangout");
constexpr auto kBangin = messageTagHash("bangin");
constexpr auto kStartupbang = messageTagHash("startupbang");

constexpr double kVelocityDivisor = 127;

} // namespace

// Index 0 is a placeholder, so clock k, fraction k and selection item k all belong to metro k;
// Quantize 3 picks metro 3, a quarter-beat grid.
const TriggerQuantizer::ClockId TriggerQuantizer::kMetroClocks[kMetros + 1] = {
    0, 1935387534, -499543607, -871550838, -1243558069, -1987572531, -1615565300,
};

const double TriggerQuantizer::kMetroFractions[kMetros + 1] = {
    0, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 6, 1.0 / 8, 1.0 / 12,
};

void TriggerQuantizer::initialize()
{
    lastQuantize_ = 0;
    quantizeMode_ = kNone;
    extGate_ = 0;
    for (int k = 0; k <= kMetros; ++k)
        gate_[k] = onFlag_[k] = interval_[k] = 0;
    pendingVelocities_.fill(0, kSlots);
    selection_.reserve(kMetros + 1); // refilled in place on every switch
    tempoDisplay_ = 0;
    tempoFormat_ = 6;
    transportDisplay_ = 0;
}

void TriggerQuantizer::startup(Time now)
{
    host_.scheduleClock(kStartupClock, now);
    for (int k = 1; k <= kMetros; ++k) {
        if (onFlag_[k] != 0) {
            onFlag_[k] = 1;
            scheduleMetro(k, From::kRestart, now);
        }
    }
    for (int k = 1; k <= kMetros; ++k)
        setMetroInterval(k, now);
}

void TriggerQuantizer::setQuantize(double value, Time now)
{
    lastQuantize_ = value;
    selectQuantize(value, now);
}

void TriggerQuantizer::selectQuantize(double q, Time now)
{
    // The selection list is refilled in place rather than rebuilt, so that switching allocates
    // nothing once the list exists.
    selection_.fill(0, kMetros + 1);
    // Off, or any grid choice while the transport is stopped, passes firings straight through;
    // only Ext (0) can hold while stopped, since it waits for a note-on.
    if (q == kOff || (stopped(now) && q != 0)) {
        quantizeMode_ = kPassThrough;
    } else {
        quantizeMode_ = kHold;
        // For example q = 3 gives [0, 0, 0, 1, 0, 0, 0], so only metro 3 gates, and q = 0 opens
        // the Ext gate at item 0.
        selection_[toListIndex(q)] = 1;
    }
    // Every metro clock is flushed, so an unselected metro stops ticking; the selected one
    // restarts from the current beat.
    for (int k = kMetros; k >= 1; --k) {
        const double item = selection_[static_cast<std::uint64_t>(k)];
        onFlag_[k] = gate_[k] = item;
        host_.flushClock(kMetroClocks[k]);
        if (item != 0)
            scheduleMetro(k, From::kRestart, now);
    }
    extGate_ = selection_[0];
}

void TriggerQuantizer::setMetroInterval(int k, Time now)
{
    // At 120 BPM a quarter-beat metro gets 0.5 s x 0.25 = 125 ms.
    interval_[k] = metroIntervalMs(host_.tempoAt(now), kMetroFractions[k]);
    scheduleMetro(k, From::kRestart, now);
}

void TriggerQuantizer::scheduleMetro(int k, From from, Time now)
{
    // Flushing first makes rescheduling replace the pending tick rather than add one; while
    // stopped no tick is left.
    host_.flushClock(kMetroClocks[k]);
    if (stopped(now))
        return;
    // Traced: 120 BPM, 125 ms and beat 1.1 give a 0.25-beat step and a 0.1-beat remainder, so 0.15
    // beat, 75 ms, until the next grid point.
    const double delay = metroDelayMs(host_.tempoAt(now), interval_[k], host_.beatTimeAt(now), from == From::kTick);
    host_.scheduleClock(kMetroClocks[k], now + delay);
}

void TriggerQuantizer::trigger(double slot, double velocity, Time now)
{
    // Pass-through releases at once; hold parks the velocity under its slot, a later firing of
    // that slot replacing it; with no mode yet the firing is dropped.
    switch (quantizeMode_) {
    case kPassThrough:
        host_.release(slot, velocity, now);
        break;
    case kHold:
        // A slot outside the kit takes the list's out-of-range path and is lost.
        pendingVelocities_[toListIndex(slot)] = velocity;
        break;
    default:
        break;
    }
}

void TriggerQuantizer::releasePending(double velocity, Time now)
{
    for (int s = 0; s < kSlots; ++s) {
        const double p = pendingVelocities_[static_cast<std::uint64_t>(s)];
        // A nonzero velocity from a note-on overrides every parked one; 0 from a metro tick keeps
        // each slot's own.
        if (p > 0)
            host_.release(s, velocity > 0 ? velocity : p, now);
    }
    pendingVelocities_.fill(0, 0);
}

void TriggerQuantizer::midiEvent(const std::uint8_t* bytes, std::size_t length, Time now)
{
    // A short message has no velocity byte to read.
    if (bytes == nullptr || length < 3)
        return;
    // Only a note-on of any channel with nonzero velocity counts; velocity 64 becomes 64 / 127,
    // about 0.504.
    if ((bytes[0] & 0xF0) != 0x90 || bytes[2] == 0)
        return;
    const double v = bytes[2] / kVelocityDivisor;
    if (extGate_ == 1)
        releasePending(v, now);
}

bool TriggerQuantizer::clockEvent(ClockId id, Time now)
{
    if (id == kStartupClock) {
        loadbangStep(now);
        return true;
    }
    for (int k = 1; k <= kMetros; ++k) {
        if (id != kMetroClocks[k])
            continue;
        // Only the selected metro releases; its successor is scheduled from the tick, skipping the
        // grid point being played.
        if (gate_[k] == 1)
            releasePending(0, now);
        host_.flushClock(kMetroClocks[k]);
        if (onFlag_[k] != 0)
            scheduleMetro(k, From::kTick, now);
        return true;
    }
    return false;
}

void TriggerQuantizer::tempoEvent(double tempo, Time now)
{
    showTempo(tempo, now);
    for (int k = 1; k <= kMetros; ++k)
        setMetroInterval(k, now);
}

void TriggerQuantizer::transportEvent(double state, Time now)
{
    showTransport(state, now);
    for (int k = 1; k <= kMetros; ++k)
        scheduleMetro(k, From::kRestart, now);
}

void TriggerQuantizer::beatTimeEvent(Time now)
{
    for (int k = 1; k <= kMetros; ++k)
        scheduleMetro(k, From::kTick, now);
}

void TriggerQuantizer::numMessage(Tag tag, Tag objectId, double value, Time now)
{
    if (tag == kValin && objectId == kTempoNumber)
        showTempo(value, now);
    else if (tag == kValin && objectId == kTransportToggle)
        showTransport(value, now);
    else if (tag == kFormat && objectId == kTempoNumber)
        tempoFormat_ = std::trunc(std::min(6.0, std::max(0.0, value)));
}

void TriggerQuantizer::bangMessage(Tag tag, Tag objectId, Time now)
{
    if (tag == kBangin && objectId == kReapplyButton)
        reapplyQuantize(now);
    else if (tag == kStartupbang && objectId == kLoadbang)
        loadbangStep(now);
}

const char* TriggerQuantizer::resolveTag(Tag tag)
{
    for (const char* name : kNames)
        if (messageTagHash(name) == tag)
            return name;
    return nullptr;
}

void TriggerQuantizer::loadbangStep(Time now)
{
    showTempo(host_.tempoAt(now), now);
    showTransport(host_.transportStateAt(now), now);
}

void TriggerQuantizer::showTempo(double tempo, Time now)
{
    // Format 6 shows the tempo as is; any lower format truncates it, so 120.7 shows as 120.
    const double shown = tempoFormat_ == 6 ? tempo : std::trunc(tempo);
    const double previous = tempoDisplay_;
    tempoDisplay_ = shown;
    host_.sendNumber(kValout, kTempoNumber, shown, now);
    // Only a changed display reselects, so repeated tempo or transport reports leave running
    // metros alone.
    if (shown != previous)
        reapplyQuantize(now);
}

void TriggerQuantizer::showTransport(double state, Time now)
{
    const double shown = state != 0 ? 1 : 0;
    const double previous = transportDisplay_;
    transportDisplay_ = shown;
    host_.sendNumber(kValout, kTransportToggle, shown, now);
    if (shown != previous)
        reapplyQuantize(now);
}

void TriggerQuantizer::reapplyQuantize(Time now)
{
    host_.sendBang(kBangout, kReapplyButton, now);
    selectQuantize(std::trunc(lastQuantize_), now);
}

} // namespace patchrt
