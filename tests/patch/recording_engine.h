#pragma once

#include "runtime/engine_interface.h"
#include "runtime/event_target.h"

#include <string>
#include <vector>

namespace tromvelix::test {

// Stands in for the engine under a patch object driven directly by a test: keeps the clock
// where the test puts it and writes one line per call the patch makes.
class RecordingEngine : public patchrt::EngineInterface {
public:
    patchrt::MillisecondTime now = 0;
    std::vector<std::string> calls;
    // The lists handed to sendListMessage, in call order.
    std::vector<std::vector<double>> sentLists;

    // Lines that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    void scheduleClockEvent(patchrt::EventTarget* target, patchrt::ClockIndex clockIndex,
                            patchrt::MillisecondTime time) override;
    void scheduleClockEventWithValue(patchrt::EventTarget* target, patchrt::ClockIndex clockIndex,
                                     patchrt::MillisecondTime time, patchrt::ParameterValue value) override;
    void flushClockEvents(patchrt::EventTarget* target, patchrt::ClockIndex clockIndex, bool execute) override;
    void flushClockEventsWithValue(patchrt::EventTarget* target, patchrt::ClockIndex clockIndex,
                                   patchrt::ParameterValue value, bool execute) override;
    void sendMidiEvent(patchrt::MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2) override;
    void sendMidiEventList(patchrt::MidiPort port, const patchrt::list& bytes) override;
    void sendOutlet(patchrt::EngineLink* sender, patchrt::OutletIndex index, patchrt::ParameterValue value,
                    patchrt::SampleIndex sampleOffset) override;
    void notifyDataRefUpdated(patchrt::DataRefIndex index) override;
    void sendTempoEvent(patchrt::Tempo tempo) override;
    void sendTransportEvent(patchrt::TransportState state) override;
    void sendBeatTimeEvent(patchrt::BeatTime beatTime) override;
    void sendTimeSignatureEvent(patchrt::TimeSignatureValue numerator, patchrt::TimeSignatureValue denominator) override;
    void sendNumMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, patchrt::number payload,
                        patchrt::MillisecondTime time) override;
    void sendListMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, const patchrt::list& payload,
                         patchrt::MillisecondTime time) override;
    void sendBangMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, patchrt::MillisecondTime time) override;
    void notifyParameterValueChanged(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                                     bool ignoreValue) override;
    void scheduleParameterChange(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                                 patchrt::MillisecondTime delay) override;
    void retargetEvents(patchrt::EventTarget* oldTarget, patchrt::EventTarget* newTarget) override;
    void rescheduleEvents(patchrt::EventTarget* target) override;
    patchrt::MillisecondTime getCurrentTime() override { return now; }
    void presetTouched() override;
};

} // namespace tromvelix::test

namespace patchrt {

// An engine stand-in that records the clock and MIDI calls of patch objects tested on their own.
class RecordingEngine : public EngineInterface {
public:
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
    void flushClockEventsWithValue(EventTarget*, ClockIndex, ParameterValue, bool) override {}
    void sendMidiEvent(MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2) override
    {
        midi.push_back({port, status, data1, data2});
    }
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

}  // namespace patchrt
