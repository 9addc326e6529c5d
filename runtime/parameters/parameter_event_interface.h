#pragma once

#include <functional>

#include "runtime/events/event_variant.h"
#include "runtime/parameters/parameter_interface.h"
#include "runtime/core/types.h"

namespace patchrt {

using ScheduleCallback = std::function<void(MillisecondTime)>;

// The engine's parameter view and the base of the parameter interfaces.
class ParameterEventInterface : public ParameterInterface {
public:
    virtual ~ParameterEventInterface() = default;
    virtual void scheduleEvent(EventVariant event) = 0;
    virtual void setScheduleCallback(ScheduleCallback callback) = 0;
    virtual void drainEvents() = 0;
};

} // namespace patchrt
