/*
 * RecordingEngine is a test double for patchrt::EngineInterface that lets a test drive a patch
 * object with no real engine beneath it. Time stands still unless the test writes `now`, which
 * getCurrentTime returns unchanged. Every other callback appends one line to `calls` describing
 * its arguments. List messages also keep their values in `sentLists`, in the same order as the
 * "list" lines. A test typically sets `now`, calls into the patch, then checks `calls` directly or
 * through callsStartingWith.
 */
#pragma once

#include "runtime/engine/engine_interface.h"

#include <string>
#include <vector>

namespace tromvelix::test {

// Stands in for the engine under a patch object driven directly by a test: keeps the clock
// where the test puts it and writes one line per call the patch makes.
class RecordingEngine : public patchrt::EngineInterface {
public:
    // This is read back by getCurrentTime and nothing here advances it, so a test that needs time
    // to pass must set it before each call into the patch.
    patchrt::MillisecondTime now = 0;
    // There is one entry per engine call, oldest first, such as "clock 2 at 10" or "flush 2
    // execute". The exact number formatting comes from numberText.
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
    void sendTimeSignatureEvent(patchrt::TimeSignatureValue numerator,
                                patchrt::TimeSignatureValue denominator) override;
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
    // This is defined inline and is the only override that logs nothing, so a patch that reads the
    // time leaves no line in `calls`.
    patchrt::MillisecondTime getCurrentTime() override { return now; }
    void presetTouched() override;
};

} // namespace tromvelix::test
