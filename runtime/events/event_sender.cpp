/*
 * Turns one EventVariant into the matching process call on a target. The base sender handles only
 * clock and MIDI records: each goes to the record's own target, or else to the default target, and
 * is dropped when both are null. PatcherEventSender reuses that path for clock and MIDI. It sends
 * data-view, outlet, parameter and message records to the record's own target or else to the
 * patch, and sends tempo, transport, beat-time and time-signature records only to the patch. Every
 * delivered time passes through the virtual clampTime.
 */
#include "runtime/events/event_sender.h"

#include <memory>

#include "runtime/events/event_target.h"

namespace patchrt {

void EventSender::sendEvent(const EventVariant& event)
{
    if (const auto* clock = event.getIf<ClockEvent>()) {
        EventTarget* target = clock->target != nullptr ? clock->target : defaultTarget_;
        // A null target here means neither the event nor the sender names one, so the event is
        // dropped without any call.
        if (target != nullptr)
            target->processClockEvent(clampTime(clock->time), clock->clockIndex, clock->hasValue, clock->value);
    } else if (const auto* midi = event.getIf<MidiEvent>()) {
        EventTarget* target = midi->target != nullptr ? midi->target : defaultTarget_;
        if (target != nullptr)
            target->processMidiEvent(clampTime(midi->time), midi->port, midi->data, static_cast<Index>(midi->length));
    }
}

void PatcherEventSender::sendEvent(const EventVariant& event)
{
    // An event with its own target goes there; without one, to the patch.
    const auto targetFor = [this](EventTarget* own) -> PatcherEventTarget* {
        // A target that is not a PatcherEventTarget casts to null, so such an event is dropped
        // rather than falling back to the patch.
        return own != nullptr ? dynamic_cast<PatcherEventTarget*>(own) : patcher_;
    };

    switch (event.index()) {
    case EventVariant::TypeClock:
    case EventVariant::TypeMidi:
        // The base method calls clampTime through virtual dispatch, so clock and MIDI times are
        // clamped by this sender's override too.
        EventSender::sendEvent(event);
        break;
    case EventVariant::TypeDataRef: {
        const auto& e = *event.getIf<DataRefEvent>();
        // Only the Updated kind is delivered; any other kind value is ignored.
        if (e.kind != DataRefEvent::Updated)
            break;
        if (PatcherEventTarget* target = targetFor(e.target))
            target->processDataViewUpdate(e.index, clampTime(e.time));
        break;
    }
    case EventVariant::TypeOutlet: {
        const auto& e = *event.getIf<OutletEvent>();
        if (PatcherEventTarget* target = targetFor(e.target))
            target->processOutletEvent(e.sender, e.index, e.value, clampTime(e.time));
        break;
    }
    case EventVariant::TypeParameter: {
        const auto& e = *event.getIf<ParameterEvent>();
        if (PatcherEventTarget* target = targetFor(e.target))
            target->processParameterEvent(e.index, e.value, clampTime(e.time));
        break;
    }
    case EventVariant::TypeMessage: {
        const auto& e = *event.getIf<MessageEvent>();
        PatcherEventTarget* target = targetFor(e.target);
        if (target == nullptr)
            break;
        // A MessageEvent that was moved out of has kind Moved (-1), matches none of these branches
        // and reaches nobody.
        if (e.kind == MessageEvent::Number) {
            target->processNumMessage(e.tag, e.objectId, clampTime(e.time), e.numValue);
        } else if (e.kind == MessageEvent::List) {
            // Hold a share so the list outlives the call whatever the target does.
            const std::shared_ptr<list> held = e.listValue;
            // A List-kind event whose list is null is skipped instead of dereferenced.
            if (held)
                target->processListMessage(e.tag, e.objectId, clampTime(e.time), *held);
        } else if (e.kind == MessageEvent::Bang) {
            target->processBangMessage(e.tag, e.objectId, clampTime(e.time));
        }
        break;
    }
    case EventVariant::TypeTempo:
        // Tempo and the other transport records carry no target field, so they go only to the
        // patch, and are dropped when there is none.
        if (patcher_ != nullptr) {
            const auto& e = *event.getIf<TempoEvent>();
            // With a clamp time of 100, a tempo event at time 40 is delivered at 100, while one at
            // 150 keeps 150.
            patcher_->processTempoEvent(clampTime(e.time), e.tempo);
        }
        break;
    case EventVariant::TypeTransport:
        if (patcher_ != nullptr) {
            const auto& e = *event.getIf<TransportEvent>();
            patcher_->processTransportEvent(clampTime(e.time), e.state);
        }
        break;
    case EventVariant::TypeBeatTime:
        if (patcher_ != nullptr) {
            const auto& e = *event.getIf<BeatTimeEvent>();
            patcher_->processBeatTimeEvent(clampTime(e.time), e.beatTime);
        }
        break;
    case EventVariant::TypeTimeSignature:
        if (patcher_ != nullptr) {
            const auto& e = *event.getIf<TimeSignatureEvent>();
            patcher_->processTimeSignatureEvent(clampTime(e.time), e.numerator, e.denominator);
        }
        break;
    default:
        // Preset and start-up events are the engine's own; the empty and the
        // reserved alternatives, and a variant holding nothing, reach nobody.
        break;
    }
}

} // namespace patchrt
