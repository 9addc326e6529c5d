/*
 * Implements the engine interface by appending each clock schedule, clock flush and single MIDI
 * event to a public vector, in call order, for tests to inspect afterwards. Other engine calls are
 * accepted and dropped. getCurrentTime returns `now`, which only the test changes.
 */
#pragma once

#include "runtime/engine/engine_interface.h"
#include "runtime/events/event_target.h"

#include <vector>

namespace patchrt {

// An engine stand-in that records the clock and MIDI calls of patch objects tested on their own.
class ClockMidiRecorder : public EngineInterface {
public:
    // hasValue tells scheduleClockEventWithValue entries from plain ones; value is 0 in the plain
    // ones.
    struct Clock {
        EventTarget* target;
        ClockIndex index;
        MillisecondTime time;
        bool hasValue;
        ParameterValue value;
    };
    struct Flush {
        EventTarget* target;
        ClockIndex index;
        bool execute;
    };
    struct Midi {
        MidiPort port;
        int status, data1, data2;
        // Comparing all four fields lets tests compare whole `midi` vectors with EXPECT_EQ; Clock
        // and Flush have no such operator.
        bool operator==(const Midi& o) const
        {
            return port == o.port && status == o.status && data1 == o.data1 && data2 == o.data2;
        }
    };

    std::vector<Clock> clocks;
    std::vector<Flush> flushes;
    std::vector<Midi> midi;
    MillisecondTime now = 0;

    void scheduleClockEvent(EventTarget* target, ClockIndex index, MillisecondTime time) override
    {
        clocks.push_back({target, index, time, false, 0});
    }
    void scheduleClockEventWithValue(EventTarget* target, ClockIndex index, MillisecondTime time,
                                     ParameterValue value) override
    {
        clocks.push_back({target, index, time, true, value});
    }
    void flushClockEvents(EventTarget* target, ClockIndex index, bool execute) override
    {
        flushes.push_back({target, index, execute});
    }
    // Flushes that carry a value are not recorded, so `flushes` holds only calls to
    // flushClockEvents.
    void flushClockEventsWithValue(EventTarget*, ClockIndex, ParameterValue, bool) override {}
    void sendMidiEvent(MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2) override
    {
        midi.push_back({port, status, data1, data2});
    }
    // MIDI sent as a list is dropped, so `midi` holds only events from sendMidiEvent.
    void sendMidiEventList(MidiPort, const list&) override {}
    void sendOutlet(EngineLink*, OutletIndex, ParameterValue, SampleIndex) override {}
    void notifyDataRefUpdated(DataRefIndex) override {}
    void sendTempoEvent(Tempo) override {}
    void sendTransportEvent(TransportState) override {}
    void sendBeatTimeEvent(BeatTime) override {}
    void sendTimeSignatureEvent(TimeSignatureValue, TimeSignatureValue) override {}
    void sendNumMessage(MessageTag, MessageTag, number, MillisecondTime) override {}
    void sendListMessage(MessageTag, MessageTag, const list&, MillisecondTime) override {}
    void sendBangMessage(MessageTag, MessageTag, MillisecondTime) override {}
    void notifyParameterValueChanged(ParameterIndex, ParameterValue, bool) override {}
    void scheduleParameterChange(ParameterIndex, ParameterValue, MillisecondTime) override {}
    void retargetEvents(EventTarget*, EventTarget*) override {}
    void rescheduleEvents(EventTarget*) override {}
    MillisecondTime getCurrentTime() override { return now; }
    void presetTouched() override {}
};

} // namespace patchrt
