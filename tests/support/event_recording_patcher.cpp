/*
 * Implements the recording patch's handlers. Each one formats its arguments into a line and hands
 * it to record, which puts the patch name in front and appends it to calls, so a test can compare
 * the exact sequence of calls the runtime made. Numbers go through numberText, which uses an
 * ostringstream's default formatting. Only the parameter handlers touch state: values holds four
 * entries, and the two conversions scale by ten in opposite directions.
 */
#include "tests/support/event_recording_patcher.h"

#include <sstream>

namespace tromvelix::test {

// Default stream formatting drops trailing zeros, so 2.0 prints as 2 and 0.5 as 0.5.
std::string numberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

patchrt::ParameterValue EventRecordingPatcher::getParameterValue(patchrt::ParameterIndex index)
{
    // The read is recorded even when the index is out of range; indexes outside 0 to 3 read as 0
    // without touching values.
    record("getParameterValue " + std::to_string(index));
    return index >= 0 && index < 4 ? values[index] : 0;
}

void EventRecordingPatcher::setParameterValue(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                                              patchrt::MillisecondTime time)
{
    // For index 1, value 2.5 at time 10 the line is "patch setParameterValue 1 2.5 @10" with the
    // default name. The line is written before the range check, so a set of index 7 is recorded
    // but changes nothing.
    record("setParameterValue " + std::to_string(index) + " " + numberText(value) + " @" + numberText(time));
    if (index >= 0 && index < 4)
        values[index] = value;
}

patchrt::ParameterValue EventRecordingPatcher::convertToNormalizedParameterValue(patchrt::ParameterIndex index,
                                                                                 patchrt::ParameterValue value)
{
    record("toNormalized " + std::to_string(index) + " " + numberText(value));
    // Inverse of convertFromNormalizedParameterValue with no clamping: 7 becomes 0.7, which
    // converts back to 7, and 15 becomes 1.5.
    return value / 10;
}

patchrt::ParameterValue EventRecordingPatcher::convertFromNormalizedParameterValue(patchrt::ParameterIndex index,
                                                                                   patchrt::ParameterValue normalized)
{
    record("fromNormalized " + std::to_string(index) + " " + numberText(normalized));
    return normalized * 10;
}

void EventRecordingPatcher::processMidiEvent(patchrt::MillisecondTime time, patchrt::MidiPort port,
                                             patchrt::ConstByteArray data, patchrt::Index length)
{
    // Each of the first length bytes is appended as a decimal number after a space; a note-on of
    // 144, 60, 100 on port 0 at time 5 gives "midi @5 port 0 144 60 100".
    std::string bytes;
    for (patchrt::Index i = 0; i < length; ++i)
        bytes += " " + std::to_string(data[i]);
    record("midi @" + numberText(time) + " port " + std::to_string(port) + bytes);
}

void EventRecordingPatcher::processClockEvent(patchrt::MillisecondTime time, patchrt::ClockIndex index, bool hasValue,
                                              patchrt::ParameterValue value)
{
    // The value is printed even when hasValue is false, after the word novalue, so the line shows
    // exactly what was passed.
    record("clock @" + numberText(time) + " " + std::to_string(index) + (hasValue ? " value " : " novalue ") +
           numberText(value));
}

void EventRecordingPatcher::processOutletEvent(patchrt::EngineLink* sender, patchrt::OutletIndex index,
                                               patchrt::ParameterValue value, patchrt::MillisecondTime time)
{
    // Only whether a sender was given is recorded, not which one.
    record(std::string("outlet @") + numberText(time) + " " + std::to_string(index) + " " + numberText(value) +
           (sender != nullptr ? " from sender" : " from nobody"));
}

void EventRecordingPatcher::processOutletAtCurrentTime(patchrt::EngineLink*, patchrt::OutletIndex index,
                                                       patchrt::ParameterValue value)
{
    record("outletNow " + std::to_string(index) + " " + numberText(value));
}

void EventRecordingPatcher::processDataViewUpdate(patchrt::DataRefIndex index, patchrt::MillisecondTime time)
{
    record("dataView @" + numberText(time) + " " + std::to_string(index));
}

void EventRecordingPatcher::processNumMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                                              patchrt::MillisecondTime time, patchrt::number payload)
{
    // Tag and object id are written as raw numbers joined by a slash; they are not resolved to
    // names.
    record("num @" + numberText(time) + " " + std::to_string(tag) + "/" + std::to_string(objectId) + " " +
           numberText(payload));
}

void EventRecordingPatcher::processListMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                                               patchrt::MillisecondTime time, const patchrt::list& payload)
{
    std::string items;
    // Items follow, one per space, so an empty list leaves nothing after the tag pair.
    for (std::uint64_t i = 0; i < payload.length; ++i)
        items += " " + numberText(payload[i]);
    record("list @" + numberText(time) + " " + std::to_string(tag) + "/" + std::to_string(objectId) + items);
}

void EventRecordingPatcher::processBangMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                                               patchrt::MillisecondTime time)
{
    record("bang @" + numberText(time) + " " + std::to_string(tag) + "/" + std::to_string(objectId));
}

void EventRecordingPatcher::processTempoEvent(patchrt::MillisecondTime time, patchrt::Tempo tempo)
{
    record("tempo @" + numberText(time) + " " + numberText(tempo));
}

void EventRecordingPatcher::processTransportEvent(patchrt::MillisecondTime time, patchrt::TransportState state)
{
    record("transport @" + numberText(time) + " " + std::to_string(state));
}

void EventRecordingPatcher::processBeatTimeEvent(patchrt::MillisecondTime time, patchrt::BeatTime beatTime)
{
    record("beatTime @" + numberText(time) + " " + numberText(beatTime));
}

void EventRecordingPatcher::processTimeSignatureEvent(patchrt::MillisecondTime time,
                                                      patchrt::TimeSignatureValue numerator,
                                                      patchrt::TimeSignatureValue denominator)
{
    // Numerator and denominator print as integers joined by a slash, for example 3/4.
    record("timeSignature @" + numberText(time) + " " + std::to_string(numerator) + "/" + std::to_string(denominator));
}

} // namespace tromvelix::test
