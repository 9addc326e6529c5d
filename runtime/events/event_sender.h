#pragma once

#include "runtime/events/event_variant.h"
#include "runtime/core/types.h"

namespace patchrt {

class EventTarget;
class PatcherEventTarget;

// Turns one event into the matching call on a target. The base sender
// delivers clock and MIDI events only, to the event's own target or else
// to its default target; every time passes through `clampTime` first.
class EventSender {
public:
    explicit EventSender(EventTarget* defaultTarget = nullptr) : defaultTarget_(defaultTarget) {}
    virtual ~EventSender() = default;

    virtual void sendEvent(const EventVariant& event);
    virtual MillisecondTime clampTime(MillisecondTime time) { return time; }

    EventTarget* getDefaultTarget() const { return defaultTarget_; }

protected:
    EventTarget* defaultTarget_;
};

// The sender that the engine dispatches with: also delivers data-view
// updates, outlets, parameters and messages (to the event's own target or
// else to the patch) and transport events (always to the patch), never at a
// time before the clamp time.
class PatcherEventSender : public EventSender {
public:
    PatcherEventSender(EventTarget* defaultTarget, PatcherEventTarget* patcher, MillisecondTime clampTime)
        : EventSender(defaultTarget),
          patcher_(patcher),
          clampTime_(clampTime)
    {
    }

    void sendEvent(const EventVariant& event) override;
    MillisecondTime clampTime(MillisecondTime time) override { return time < clampTime_ ? clampTime_ : time; }

private:
    PatcherEventTarget* patcher_;
    MillisecondTime clampTime_;
};

} // namespace patchrt
