/*
 * Routes one outgoing event to the EventHandler method for its record type. It switches on the
 * variant's index and reads the record with get.
 */
#include "runtime/events/handler_delivery.h"

namespace patchrt {

void deliverToHandler(EventHandler& handler, const EventVariant& event)
{
    switch (event.index()) {
    case EventVariant::TypeMidi:
        // get cannot throw here, since each case already matched the index to its record type.
        handler.handleMidiEvent(event.get<MidiEvent>());
        break;
    case EventVariant::TypeParameter:
        handler.handleParameterEvent(event.get<ParameterEvent>());
        break;
    case EventVariant::TypeMessage:
        handler.handleMessageEvent(event.get<MessageEvent>());
        break;
    case EventVariant::TypePreset:
        handler.handlePresetEvent(event.get<PresetEvent>());
        break;
    case EventVariant::TypeTempo:
        handler.handleTempoEvent(event.get<TempoEvent>());
        break;
    case EventVariant::TypeTransport:
        handler.handleTransportEvent(event.get<TransportEvent>());
        break;
    case EventVariant::TypeBeatTime:
        handler.handleBeatTimeEvent(event.get<BeatTimeEvent>());
        break;
    case EventVariant::TypeTimeSignature:
        handler.handleTimeSignatureEvent(event.get<TimeSignatureEvent>());
        break;
    case EventVariant::TypeStartup:
        handler.handleStartupEvent(event.get<StartupEvent>());
        break;
    // A variant holding nothing has index -1 and also lands here, so it is dropped without
    // throwing.
    default:
        break;
    }
}

} // namespace patchrt
