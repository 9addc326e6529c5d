#pragma once

#include <vector>

#include "runtime/parameters/parameter_event_interface_impl.h"

namespace patchrt {

class EventHandler;

// A parameter interface that reaches the engine directly on the calling thread and
// delivers the engine's events to its handler at once. It has no protection of its
// own: use it only where the engine is not processing at the same time.
class ParameterInterfaceSync : public ParameterEventInterfaceImpl {
public:
    ParameterInterfaceSync(EngineCore* engine, EventHandler* handler);
    ~ParameterInterfaceSync() override;

    ParameterIndex getNumParameters() override;
    ConstCharPointer getParameterName(ParameterIndex index) override;
    ConstCharPointer getParameterId(ParameterIndex index) override;
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override;
    ParameterValue getParameterValue(ParameterIndex index) override;
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override;
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override;
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override;

    void scheduleEvent(EventVariant event) override;
    void setScheduleCallback(ScheduleCallback) override {}
    void drainEvents() override {}

    void refreshShadowValues() override;
    void reportParameterChange(const ParameterEvent& templateEvent, ParameterIndex index,
                               ParameterValue value) override;
    void pullEvents(EventList&, MillisecondTime, Index) override {}
    void flushParameterReports(MillisecondTime) override {}
    void pushOutgoingEvent(const EventVariant& event) override;
    void endOfBlock() override {}
    bool isActive() override { return true; }
    void deactivate() override {}
    void unregister() override {}

    // The last value this interface saw for `index`; 0 outside the parameters.
    ParameterValue getShadowValue(ParameterIndex index) const;

protected:
    EventHandler* handler_;
    std::vector<double> shadowValues_;
};

// A synchronous interface whose every scheduled event also runs the engine's
// dispatch up to the event's time, on the calling thread.
class ParameterInterfaceTrigger : public ParameterInterfaceSync {
public:
    using ParameterInterfaceSync::ParameterInterfaceSync;

    void scheduleEvent(EventVariant event) override;
    void setScheduleCallback(ScheduleCallback callback) override;
};

} // namespace patchrt
