/*
 * The calls a patch makes on the engine that installed it: scheduling and flushing clock events,
 * emitting MIDI, outlet values, tagged messages and tempo, transport, beat-time and time-signature
 * events, and reporting parameter changes and preset edits. EngineCore overrides every one of
 * them, and a patch reaches it through EngineLink::getEngine. Times are in milliseconds on the
 * engine's clock.
 */
#pragma once

#include "runtime/lists/listbase.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/types.h"

namespace patchrt {

class EventTarget;
class EngineLink;

// What a patch calls on its engine.
class EngineInterface {
public:
    virtual void scheduleClockEvent(EventTarget* target, ClockIndex clockIndex, MillisecondTime time) = 0;
    virtual void scheduleClockEventWithValue(EventTarget* target, ClockIndex clockIndex, MillisecondTime time,
                                             ParameterValue value) = 0;
    virtual void flushClockEvents(EventTarget* target, ClockIndex clockIndex, bool execute) = 0;
    virtual void flushClockEventsWithValue(EventTarget* target, ClockIndex clockIndex, ParameterValue value,
                                           bool execute) = 0;
    virtual void sendMidiEvent(MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2) = 0;
    virtual void sendMidiEventList(MidiPort port, const list& bytes) = 0;
    virtual void sendOutlet(EngineLink* sender, OutletIndex index, ParameterValue value, SampleIndex sampleOffset) = 0;
    virtual void notifyDataRefUpdated(DataRefIndex index) = 0;
    virtual void sendTempoEvent(Tempo tempo) = 0;
    virtual void sendTransportEvent(TransportState state) = 0;
    virtual void sendBeatTimeEvent(BeatTime beatTime) = 0;
    virtual void sendTimeSignatureEvent(TimeSignatureValue numerator, TimeSignatureValue denominator) = 0;
    virtual void sendNumMessage(MessageTag tag, MessageTag objectId, number payload, MillisecondTime time) = 0;
    virtual void sendListMessage(MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time) = 0;
    virtual void sendBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time) = 0;
    virtual void notifyParameterValueChanged(ParameterIndex index, ParameterValue value, bool ignoreValue) = 0;
    virtual void scheduleParameterChange(ParameterIndex index, ParameterValue value, MillisecondTime delay) = 0;
    virtual void retargetEvents(EventTarget* oldTarget, EventTarget* newTarget) = 0;
    virtual void rescheduleEvents(EventTarget* target) = 0;
    // EngineCore answers with its own clock value, now_, so scheduled times can be computed
    // relative to it.
    virtual MillisecondTime getCurrentTime() = 0;
    virtual void presetTouched() = 0;

protected:
    // Protected and non-virtual, so an engine can never be deleted through this interface; whoever
    // owns it deletes the concrete engine type.
    ~EngineInterface() = default;
};

} // namespace patchrt
