#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lists/listbase.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/types.h"

// The behaviour of the trigger quantizer: holds each firing [slot, velocity] until the next tick
// of a tempo-locked grid, passes it straight back, or holds it until a MIDI note-on ("Ext").
// The subpatcher that owns it supplies the clocks, the transport lookups and the way out.

namespace patchrt {

class TriggerQuantizer {
public:
    using Time = MillisecondTime;
    using ClockId = ClockIndex;
    using Tag = MessageTag;

    class Host {
    public:
        virtual double tempoAt(Time t) = 0;
        virtual double transportStateAt(Time t) = 0;
        virtual double beatTimeAt(Time t) = 0;
        virtual void scheduleClock(ClockId id, Time t) = 0;
        virtual void flushClock(ClockId id) = 0;
        virtual void sendNumber(Tag tag, Tag objectId, double value, Time t) = 0;
        virtual void sendBang(Tag tag, Tag objectId, Time t) = 0;
        // Hands a released firing back to the main patcher at time t.
        virtual void release(double slot, double velocity, Time t) = 0;

    protected:
        ~Host() = default;
    };

    static constexpr int kMetros = 6;
    static constexpr int kSlots = 28;
    static constexpr double kOff = 7;
    static constexpr ClockId kStartupClock = -871642103;
    static const ClockId kMetroClocks[kMetros + 1]; // index 1..6; index 0 unused
    static const double kMetroFractions[kMetros + 1];

    enum Mode { kNone = 0, kPassThrough = 1, kHold = 2 };

    explicit TriggerQuantizer(Host& host) : host_(host) {}

    // Initial state: empty selection, 28 empty pending entries.
    void initialize();

    // From the main patcher's start-up step.
    void startup(Time now);

    // "Quantize" (0 "Ext" .. 7 "Off").
    void setQuantize(double value, Time now);

    // A firing from the main patcher.
    void trigger(double slot, double velocity, Time now);

    void midiEvent(const std::uint8_t* bytes, std::size_t length, Time now);
    // Returns false for a clock that is not the quantizer's.
    bool clockEvent(ClockId id, Time now);
    void tempoEvent(double tempo, Time now);
    void transportEvent(double state, Time now);
    void beatTimeEvent(Time now);
    void numMessage(Tag tag, Tag objectId, double value, Time now);
    void bangMessage(Tag tag, Tag objectId, Time now);

    // The names of the quantizer's own objects and selectors; null for any other tag.
    static const char* resolveTag(Tag tag);

private:
    enum class From { kRestart, kTick };

    bool stopped(Time now) { return host_.transportStateAt(now) == 0; }
    void selectQuantize(double q, Time now);
    void setMetroInterval(int k, Time now);
    void scheduleMetro(int k, From from, Time now);
    void releasePending(double velocity, Time now);
    void loadbangStep(Time now);
    void showTempo(double tempo, Time now);
    void showTransport(double state, Time now);
    void reapplyQuantize(Time now);

    Host& host_;

    double lastQuantize_ = 0;
    int quantizeMode_ = kNone;
    listbase<double> selection_; // item 0 the Ext gate, item k the gate of metro k
    double extGate_ = 0;
    double gate_[kMetros + 1] = {};
    double onFlag_[kMetros + 1] = {};
    double interval_[kMetros + 1] = {};
    listbase<double> pendingVelocities_;

    double tempoDisplay_ = 0;
    double tempoFormat_ = 6;
    double transportDisplay_ = 0;
};

} // namespace patchrt
