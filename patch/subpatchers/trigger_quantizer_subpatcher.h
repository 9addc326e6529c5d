#pragma once

#include "patch/subpatchers/subpatcher_frame.h"
#include "patch/fader/trigger_quantizer.h"

namespace patchrt {

// Holds lane triggers until the next tick of the host's tempo grid, releases them at once,
// or releases them on an incoming MIDI note-on. The behaviour lives in TriggerQuantizer; this
// family gives it the engine's clocks, the main patcher's transport lookups and the way back.
class mainpatch::TriggerQuantizerSubpatcher : public mainpatch::SubpatcherFrame, private TriggerQuantizer::Host {
public:
    TriggerQuantizerSubpatcher() : _quantizer(*this) {}

    void initialize() override
    {
        _quantizer.initialize();
        _releaseList.reserve(2); // refilled in place on every release
    }
    Index getNumMidiInputPorts() override { return 1; }
    ConstCharPointer resolveTag(MessageTag tag) override { return TriggerQuantizer::resolveTag(tag); }

    void processMidiEvent(MillisecondTime time, MidiPort port, ConstByteArray data, Index length) override;
    void processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value) override;
    void processNumMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, number payload) override;
    void processBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time) override;
    void processTempoEvent(MillisecondTime time, Tempo tempo) override;
    void processTransportEvent(MillisecondTime time, TransportState state) override;
    void processBeatTimeEvent(MillisecondTime time, BeatTime beatTime) override;
    void processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue numerator,
                                   TimeSignatureValue denominator) override;

    // Called by the main patcher's start-up step.
    void startup();
    // The "Quantize" selection; the caller has run this subpatcher's time step.
    void setQuantize(number value) { _quantizer.setQuantize(value, _currentTime); }
    // A firing [slot, velocity]; the caller has run this subpatcher's time step.
    void trigger(number slot, number velocity) { _quantizer.trigger(slot, velocity, _currentTime); }

private:
    double tempoAt(MillisecondTime t) override;
    double transportStateAt(MillisecondTime t) override;
    double beatTimeAt(MillisecondTime t) override;
    void scheduleClock(ClockIndex id, MillisecondTime t) override;
    void flushClock(ClockIndex id) override;
    void sendNumber(MessageTag tag, MessageTag objectId, double value, MillisecondTime t) override;
    void sendBang(MessageTag tag, MessageTag objectId, MillisecondTime t) override;
    void release(double slot, double velocity, MillisecondTime t) override;

    TriggerQuantizer _quantizer;
    list _releaseList; // the last [slot, velocity] released
};

class mainpatch::Subpatcher_270 final : public mainpatch::TriggerQuantizerSubpatcher {};

} // namespace patchrt
