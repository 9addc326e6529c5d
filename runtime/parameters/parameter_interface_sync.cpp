/*
 * Forwards parameter queries and conversions to the engine on the calling thread, turns value
 * changes into parameter events routed through scheduleEvent, and keeps a shadow copy of the last
 * value delivered to the handler for each parameter. The constructor registers with the engine,
 * fills the shadows, then attaches itself to the handler; the destructor unregisters. Outgoing
 * events update the shadows before they reach the handler. reportParameterChange compares against
 * those shadows to drop echoes of this interface's own unchanged set. The Trigger subclass also
 * runs the engine's dispatch up to the event time straight after scheduling.
 */
#include "runtime/parameters/parameter_interface_sync.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/engine_core.h"
#include "runtime/events/event_handler.h"
#include "runtime/events/handler_delivery.h"

namespace patchrt {

ParameterInterfaceSync::ParameterInterfaceSync(EngineCore* engine, EventHandler* handler)
    : ParameterEventInterfaceImpl(engine),
      handler_(handler)
{
    engine->addParameterInterface(this);
    // Shadows are filled before the handler is attached, so they already hold the engine's values
    // when the handler first sees this interface.
    refreshShadowValues();
    if (handler != nullptr)
        handler->setParameterInterface(this);
}

ParameterInterfaceSync::~ParameterInterfaceSync()
{
    engine->removeParameterInterface(this);
}

ParameterIndex ParameterInterfaceSync::getNumParameters()
{
    return engine->getNumParameters();
}

ConstCharPointer ParameterInterfaceSync::getParameterName(ParameterIndex index)
{
    return engine->getParameterName(index);
}

ConstCharPointer ParameterInterfaceSync::getParameterId(ParameterIndex index)
{
    return engine->getParameterId(index);
}

void ParameterInterfaceSync::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    engine->getParameterInfo(index, info);
}

ParameterValue ParameterInterfaceSync::getParameterValue(ParameterIndex index)
{
    return engine->getParameterValue(index);
}

void ParameterInterfaceSync::setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    ParameterEvent change;
    change.index = index;
    change.time = time;
    change.value = value;
    // Marking the source as this lets reportParameterChange recognise the engine's echo of this
    // very change.
    change.source = this;
    scheduleEvent(change);
}

ParameterValue ParameterInterfaceSync::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    return engine->convertToNormalizedParameterValue(index, value);
}

ParameterValue ParameterInterfaceSync::convertFromNormalizedParameterValue(ParameterIndex index,
                                                                           ParameterValue normalizedValue)
{
    return engine->convertFromNormalizedParameterValue(index, normalizedValue);
}

ParameterValue ParameterInterfaceSync::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    return engine->constrainParameterValue(index, value);
}

void ParameterInterfaceSync::scheduleEvent(EventVariant event)
{
    const MillisecondTime now = engine->getCurrentTime();
    // Late events are moved to the engine's current time: now 100 ms and event at 40 ms gives 100
    // ms. A NaN time fails the comparison and stays NaN.
    if (now > event.getTime())
        event.setTime(now);
    if (const PresetEvent* preset = event.getIf<PresetEvent>()) {
        // A preset Get request is answered by the engine at once. Other preset kinds and all other
        // events are queued.
        if (preset->kind == PresetEvent::Get) {
            engine->handlePresetEvent(*preset);
            return;
        }
    }
    engine->scheduleEvent(std::move(event));
}

void ParameterInterfaceSync::refreshShadowValues()
{
    const ParameterIndex count = engine->getNumParameters();
    // A count of zero or less leaves the vector empty, and the loop does not run.
    shadowValues_.assign(count > 0 ? static_cast<std::size_t>(count) : 0, 0.0);
    for (ParameterIndex index = 0; index < count; ++index)
        shadowValues_[static_cast<std::size_t>(index)] = engine->getParameterValue(index);
}

ParameterValue ParameterInterfaceSync::getShadowValue(ParameterIndex index) const
{
    // Indices outside the shadows, such as -1 or the parameter count, read as 0.
    if (index < 0 || static_cast<std::size_t>(index) >= shadowValues_.size())
        return 0;
    return shadowValues_[static_cast<std::size_t>(index)];
}

void ParameterInterfaceSync::reportParameterChange(const ParameterEvent& templateEvent, ParameterIndex index,
                                                   ParameterValue value)
{
    // Suppressed only when this interface's own untargeted, non-NaN-timed set comes back unchanged
    // and the shadow already holds the value. Example: set index 3 to 0.5 with shadow 3 at 0.5
    // sends nothing. A different value or another source is reported.
    const bool ownEcho = templateEvent.source == this && templateEvent.index == index &&
                         !std::isnan(templateEvent.time) && templateEvent.value == value &&
                         templateEvent.target == nullptr && getShadowValue(index) == value && index >= 0 &&
                         static_cast<std::size_t>(index) < shadowValues_.size();
    if (ownEcho)
        return;
    ParameterEvent report;
    report.index = index;
    report.time = templateEvent.time;
    report.value = value;
    // The report keeps its originating source; a null source becomes this interface.
    report.source = templateEvent.source != nullptr ? templateEvent.source : this;
    pushOutgoingEvent(report);
}

void ParameterInterfaceSync::pushOutgoingEvent(const EventVariant& event)
{
    // Without a handler nothing is delivered and the shadows keep their old values.
    if (handler_ == nullptr)
        return;
    if (const ParameterEvent* parameter = event.getIf<ParameterEvent>()) {
        // Only in-range parameter events update a shadow; other event kinds pass straight to the
        // handler.
        if (parameter->index >= 0 && static_cast<std::size_t>(parameter->index) < shadowValues_.size())
            shadowValues_[static_cast<std::size_t>(parameter->index)] = parameter->value;
    }
    deliverToHandler(*handler_, event);
}

void ParameterInterfaceTrigger::scheduleEvent(EventVariant event)
{
    ParameterInterfaceSync::scheduleEvent(event);
    // The base call took its own copy, so the clamp to the current time is repeated here on the
    // original event time.
    const MillisecondTime time = std::max(engine->getCurrentTime(), event.getTime());
    engine->applyExternalDataEvents();
    engine->dispatchUntil(time);
    engine->endOfBlockDataStep();
}

void ParameterInterfaceTrigger::setScheduleCallback(ScheduleCallback callback)
{
    // Unlike the base class, which ignores the callback, this hands it to the engine.
    engine->setScheduleCallback(std::move(callback));
}

} // namespace patchrt
