/*
 * Implements the engine callbacks of RecordingEngine so that each call the patch makes becomes one
 * readable text line appended to `calls`, in call order. Pointer arguments such as targets, links
 * and senders are dropped, so a line shows only the numbers passed. Message tags are written as
 * decimal numbers through tagText, and other values go through numberText. sendListMessage also
 * copies the list's values into `sentLists`, so a test can pair the n-th "list" line with the n-th
 * entry there. callsStartingWith then filters the log by prefix.
 */
#include "tests/patch/recording_engine.h"

#include "tests/support/event_recording_patcher.h"

namespace tromvelix::test {

namespace {

// Tags print as their plain decimal value, so a test must build the expected line from the same
// tag number, not from any readable name.
std::string tagText(patchrt::MessageTag tag)
{
    return std::to_string(tag);
}

} // namespace

// compare(0, prefix.size(), prefix) is zero only when the call begins with the prefix, and a call
// shorter than the prefix never matches. An empty prefix returns every call. The matches keep
// their logged order.
std::vector<std::string> RecordingEngine::callsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

void RecordingEngine::scheduleClockEvent(patchrt::EventTarget*, patchrt::ClockIndex clockIndex,
                                         patchrt::MillisecondTime time)
{
    // The target pointer is ignored, so two targets scheduling the same clock at the same time log
    // identical lines.
    calls.push_back("clock " + std::to_string(clockIndex) + " at " + numberText(time));
}

void RecordingEngine::scheduleClockEventWithValue(patchrt::EventTarget*, patchrt::ClockIndex clockIndex,
                                                  patchrt::MillisecondTime time, patchrt::ParameterValue value)
{
    calls.push_back("clock " + std::to_string(clockIndex) + " at " + numberText(time) + " value " + numberText(value));
}

void RecordingEngine::flushClockEvents(patchrt::EventTarget*, patchrt::ClockIndex clockIndex, bool execute)
{
    // The " execute" suffix is present only when execute is true, so "flush 3" and "flush 3
    // execute" tell the two modes apart.
    calls.push_back("flush " + std::to_string(clockIndex) + (execute ? " execute" : ""));
}

void RecordingEngine::flushClockEventsWithValue(patchrt::EventTarget*, patchrt::ClockIndex clockIndex,
                                                patchrt::ParameterValue value, bool execute)
{
    calls.push_back("flush " + std::to_string(clockIndex) + " value " + numberText(value) +
                    (execute ? " execute" : ""));
}

void RecordingEngine::sendMidiEvent(patchrt::MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2)
{
    calls.push_back("midi " + std::to_string(port) + " " + std::to_string(status) + " " + std::to_string(data1) + " " +
                    std::to_string(data2));
}

void RecordingEngine::sendMidiEventList(patchrt::MidiPort port, const patchrt::list& bytes)
{
    // Only the port and the byte count are logged, never the bytes themselves.
    calls.push_back("midi list " + std::to_string(port) + " of " + std::to_string(bytes.length));
}

void RecordingEngine::sendOutlet(patchrt::EngineLink*, patchrt::OutletIndex index, patchrt::ParameterValue value,
                                 patchrt::SampleIndex sampleOffset)
{
    // The sample offset goes through std::to_string as an integer, while the value goes through
    // numberText.
    calls.push_back("outlet " + std::to_string(index) + " " + numberText(value) + " at " +
                    std::to_string(sampleOffset));
}

void RecordingEngine::notifyDataRefUpdated(patchrt::DataRefIndex index)
{
    calls.push_back("dataref " + std::to_string(index));
}

void RecordingEngine::sendTempoEvent(patchrt::Tempo tempo)
{
    calls.push_back("tempo " + numberText(tempo));
}

void RecordingEngine::sendTransportEvent(patchrt::TransportState state)
{
    calls.push_back("transport " + std::to_string(state));
}

void RecordingEngine::sendBeatTimeEvent(patchrt::BeatTime beatTime)
{
    calls.push_back("beattime " + numberText(beatTime));
}

void RecordingEngine::sendTimeSignatureEvent(patchrt::TimeSignatureValue numerator,
                                             patchrt::TimeSignatureValue denominator)
{
    calls.push_back("timesig " + std::to_string(numerator) + "/" + std::to_string(denominator));
}

void RecordingEngine::sendNumMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, patchrt::number payload,
                                     patchrt::MillisecondTime time)
{
    calls.push_back("num " + tagText(tag) + " " + tagText(objectId) + " " + numberText(payload) + " at " +
                    numberText(time));
}

void RecordingEngine::sendListMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                                      const patchrt::list& payload, patchrt::MillisecondTime time)
{
    calls.push_back("list " + tagText(tag) + " " + tagText(objectId) + " at " + numberText(time));
    // The range [values, values + length) is copied into a new vector, so the recorded list stays
    // as it was even if the patch later reuses its own list.
    sentLists.emplace_back(payload.values, payload.values + payload.length);
}

void RecordingEngine::sendBangMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                                      patchrt::MillisecondTime time)
{
    calls.push_back("bang " + tagText(tag) + " " + tagText(objectId) + " at " + numberText(time));
}

void RecordingEngine::notifyParameterValueChanged(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                                                  bool ignoreValue)
{
    // " ignore" is appended only when ignoreValue is set; the value is still written either way.
    calls.push_back("report " + std::to_string(index) + " " + numberText(value) + (ignoreValue ? " ignore" : ""));
}

void RecordingEngine::scheduleParameterChange(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                                              patchrt::MillisecondTime delay)
{
    calls.push_back("change " + std::to_string(index) + " " + numberText(value) + " after " + numberText(delay));
}

void RecordingEngine::retargetEvents(patchrt::EventTarget*, patchrt::EventTarget*)
{
    // Both pointers are dropped, so the line records only that a retarget happened, not which
    // targets were involved.
    calls.push_back("retarget");
}

void RecordingEngine::rescheduleEvents(patchrt::EventTarget*)
{
    calls.push_back("reschedule");
}

void RecordingEngine::presetTouched()
{
    calls.push_back("touched");
}

} // namespace tromvelix::test
