/*
 * Implements the recording event handler. eventsAvailable notes which thread signalled and how
 * many times, and drain pulls queued events through the parameter interface when one is attached.
 * eventText turns each stored event into a single line, so that texts and parameterTexts can be
 * compared as plain strings. Every line ends with " @" followed by the event time.
 */
#include "tests/support/recording_event_handler.h"

#include <algorithm>

#include "runtime/parameters/parameter_event_interface.h"
#include "tests/support/event_recording_patcher.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {

using namespace patchrt;

void RecordingEventHandler::eventsAvailable()
{
    // Only the latest caller's thread is kept, while the count records every call.
    eventsAvailableThread = std::this_thread::get_id();
    eventsAvailableCount.fetch_add(1);
}

void RecordingEventHandler::drain()
{
    // With no parameter interface attached, drain does nothing.
    if (getParameterInterface() != nullptr)
        getParameterInterface()->drainEvents();
}

std::string eventText(const EventVariant& event)
{
    std::string text;
    switch (event.index()) {
    case EventVariant::TypeParameter: {
        const auto& parameter = event.get<ParameterEvent>();
        text = "param " + std::to_string(parameter.index) + " " + numberText(parameter.value);
        break;
    }
    case EventVariant::TypeMidi: {
        const auto& midi = event.get<MidiEvent>();
        // The length is clamped to 0 to 3 before formatting, so a length of 5 formats three bytes
        // and a negative length formats none.
        text = midiText(midi.data, static_cast<Index>(std::clamp<std::int64_t>(midi.length, 0, 3)));
        break;
    }
    case EventVariant::TypeMessage: {
        const auto& message = event.get<MessageEvent>();
        if (message.kind == MessageEvent::Number) {
            text = "num " + tagText(message.tag) + " " + numberText(message.numValue);
        } else if (message.kind == MessageEvent::List) {
            // A list message without a list pointer still prints its tag.
            text = message.listValue != nullptr ? listText(message.tag, *message.listValue)
                                                : "list " + tagText(message.tag);
        } else {
            text = "bang " + tagText(message.tag);
        }
        break;
    }
    case EventVariant::TypePreset:
        text = "preset " + std::to_string(event.get<PresetEvent>().kind);
        break;
    case EventVariant::TypeTempo:
        text = "tempo " + numberText(event.get<TempoEvent>().tempo);
        break;
    case EventVariant::TypeTransport:
        text = "transport " + std::to_string(event.get<TransportEvent>().state);
        break;
    case EventVariant::TypeBeatTime:
        text = "beattime " + numberText(event.get<BeatTimeEvent>().beatTime);
        break;
    case EventVariant::TypeTimeSignature: {
        const auto& signature = event.get<TimeSignatureEvent>();
        text = "timesig " + std::to_string(signature.numerator) + " " + std::to_string(signature.denominator);
        break;
    }
    case EventVariant::TypeStartup:
        text = "startup " + std::to_string(event.get<StartupEvent>().phase);
        break;
    // Event kinds without a case print as their numeric type index.
    default:
        text = "type " + std::to_string(event.index());
        break;
    }
    return text + " @" + numberText(event.getTime());
}

std::vector<std::string> RecordingEventHandler::texts() const
{
    std::vector<std::string> lines;
    for (const EventVariant& event : events)
        lines.push_back(eventText(event));
    return lines;
}

std::vector<std::string> RecordingEventHandler::parameterTexts() const
{
    std::vector<std::string> lines;
    for (const EventVariant& event : events) {
        // Keeps only parameter events, in the order they were stored.
        if (event.index() == EventVariant::TypeParameter)
            lines.push_back(eventText(event));
    }
    return lines;
}

} // namespace tromvelix::test
