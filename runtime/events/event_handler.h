#pragma once

#include "runtime/events/event_variant.h"

namespace patchrt {

class ParameterEventInterface;

// Receiver of what the engine emits. Only `eventsAvailable` must be
// implemented; every other handler does nothing unless overridden. Clock,
// data-reference, outlet, empty and reserved events never reach a handler.
class EventHandler {
public:
    virtual ~EventHandler() = default;

    // Events wait in a queue for the parameter interface's drainEvents.
    virtual void eventsAvailable() = 0;
    virtual void handleParameterEvent(const ParameterEvent& /*event*/) {}
    virtual void handleMidiEvent(const MidiEvent& /*event*/) {}
    virtual void handleMessageEvent(const MessageEvent& /*event*/) {}
    virtual void handlePresetEvent(const PresetEvent& /*event*/) {}
    virtual void handleTempoEvent(const TempoEvent& /*event*/) {}
    virtual void handleTransportEvent(const TransportEvent& /*event*/) {}
    virtual void handleBeatTimeEvent(const BeatTimeEvent& /*event*/) {}
    virtual void handleTimeSignatureEvent(const TimeSignatureEvent& /*event*/) {}
    virtual void handleStartupEvent(const StartupEvent& /*event*/) {}

    // The parameter interface that reports to this handler; it stores itself
    // here when it is created with the handler. Not owned.
    void setParameterInterface(ParameterEventInterface* parameterInterface)
    {
        parameterInterface_ = parameterInterface;
    }
    ParameterEventInterface* getParameterInterface() const { return parameterInterface_; }

private:
    ParameterEventInterface* parameterInterface_ = nullptr;
};

} // namespace patchrt
