#pragma once

#include "runtime/events/event_list.h"
#include "runtime/events/event_variant.h"
#include "runtime/parameters/parameter_event_interface.h"
#include "runtime/core/types.h"

namespace patchrt {

class EngineCore;

// A parameter interface as the engine sees it: the hooks through which the engine
// hands it host events, parameter reports and everything else the patch emits.
class ParameterEventInterfaceImpl : public ParameterEventInterface {
public:
    explicit ParameterEventInterfaceImpl(EngineCore* engine) : engine(engine) {}

    // Re-reads every parameter value from the installed patch (after an installation).
    virtual void refreshShadowValues() = 0;
    // The patch changed parameter `index`; `templateEvent` is the parameter event
    // that caused it, or an empty one (index -1).
    virtual void reportParameterChange(const ParameterEvent& templateEvent, ParameterIndex index,
                                       ParameterValue value) = 0;
    // Moves the host's queued events into the engine's scheduled list, none earlier than
    // now (an event without a valid time is due now), and at most `limit` of them: the
    // rest wait in the queue for the next block.
    virtual void pullEvents(EventList& scheduled, MillisecondTime now, Index limit) = 0;
    virtual void flushParameterReports(MillisecondTime now) = 0;
    virtual void pushOutgoingEvent(const EventVariant& event) = 0;
    virtual void endOfBlock() = 0;
    virtual bool isActive() = 0;
    virtual void deactivate() = 0;
    virtual void unregister() = 0;

protected:
    bool eventsPending = false;
    EngineCore* engine;
};

} // namespace patchrt
