/*
 * Declares the two receiver interfaces that the event senders call into. EventTarget takes clock
 * and MIDI events, and PatcherEventTarget adds parameter, outlet, data-view, message and transport
 * calls. Both destructors are protected and non-virtual, so a target cannot be deleted through
 * these pointers; senders only point at targets and never own them.
 */
#pragma once

#include "runtime/lists/listbase.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/types.h"

namespace patchrt {

class EngineLink;

// Receiver of clock and MIDI events.
class EventTarget {
public:
    // `length` says how many bytes of `data` count; the sender passes the MIDI record's length, 1
    // to 3.
    virtual void processMidiEvent(MillisecondTime time, MidiPort port, ConstByteArray data, Index length) = 0;
    // `value` means something only when `hasValue` is true; the sender forwards both as stored.
    virtual void processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value) = 0;

protected:
    ~EventTarget() = default;
};

// The event view of a patch.
class PatcherEventTarget : public EventTarget {
public:
    // The senders deliver parameter records through processParameterEvent, not through this
    // method.
    virtual void processNormalizedParameterEvent(ParameterIndex index, ParameterValue normalizedValue,
                                                 MillisecondTime time) = 0;
    virtual void processParameterEvent(ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;
    virtual void processOutletEvent(EngineLink* sender, OutletIndex index, ParameterValue value,
                                    MillisecondTime time) = 0;
    virtual void processOutletAtCurrentTime(EngineLink* sender, OutletIndex index, ParameterValue value) = 0;
    virtual void processDataViewUpdate(DataRefIndex index, MillisecondTime time) = 0;
    // `tag` and `objectId` are MessageTag hashes as produced by messageTagHash.
    virtual void processNumMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, number payload) = 0;
    // The list is shared and lives at least for the call.
    virtual void processListMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload) = 0;
    virtual void processBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time) = 0;
    virtual void processTempoEvent(MillisecondTime time, Tempo tempo) = 0;
    virtual void processTransportEvent(MillisecondTime time, TransportState state) = 0;
    virtual void processBeatTimeEvent(MillisecondTime time, BeatTime beatTime) = 0;
    virtual void processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue numerator,
                                           TimeSignatureValue denominator) = 0;

protected:
    ~PatcherEventTarget() = default;
};

} // namespace patchrt
