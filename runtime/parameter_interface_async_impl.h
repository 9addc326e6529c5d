#pragma once

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/engine_core.h"
#include "runtime/event_handler.h"
#include "runtime/event_queue.h"
#include "runtime/handler_delivery.h"
#include "runtime/parameter_event_interface_impl.h"
#include "runtime/shadow_value.h"

namespace patchrt {

// The parameter interface used across threads: host threads set values and
// schedule events into one queue, the audio thread hands what the patch emits
// into another, and readers see shadow copies of the values. The patch's own
// parameter reports are kept per parameter and flushed at most once per 15 ms of
// engine time.
//
// The outgoing queue is bounded and made once, so the audio thread never
// allocates for it. When the consumer falls behind, display messages (levels,
// trigger points, message boxes) are dropped first: they may fill the queue only
// up to the part kept for everything else. A parameter report that finds no room
// stays pending (latest value wins) and goes out with a later flush, so no
// parameter value is lost.
template <typename Shadow>
class ParameterInterfaceAsyncImpl : public ParameterEventInterfaceImpl {
public:
    using ParameterReport = ParameterEvent;

    static constexpr std::size_t outgoingCapacity = 4096;
    // The part of the outgoing queue that display messages may not take.
    static constexpr std::size_t keptFromDisplay = 1024;

    ParameterInterfaceAsyncImpl(EngineCore* engine, EventHandler* handler,
                                std::unique_ptr<EventQueue<EventVariant>> toEngine,
                                std::unique_ptr<BoundedEventQueue<EventVariant>> fromEngine)
        : ParameterEventInterfaceImpl(engine), toEngine_(std::move(toEngine)), fromEngine_(std::move(fromEngine)),
          handler_(handler)
    {
        refreshShadowValues();
    }

    ParameterIndex getNumParameters() override { return engine->getNumParameters(); }
    ConstCharPointer getParameterName(ParameterIndex index) override { return engine->getParameterName(index); }
    ConstCharPointer getParameterId(ParameterIndex index) override { return engine->getParameterId(index); }
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override
    {
        engine->getParameterInfo(index, info);
    }

    // Never reaches the engine or the patch.
    ParameterValue getParameterValue(ParameterIndex index) override { return shadow(index); }

    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        const ParameterValue constrained = constrainParameterValue(index, value);
        setShadow(index, constrained);
        ParameterEvent change;
        change.index = index;
        change.time = time;
        change.value = constrained;
        change.source = this;
        toEngine_->push(change);
    }

    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override
    {
        return engine->convertToNormalizedParameterValue(index, value);
    }
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override
    {
        return engine->convertFromNormalizedParameterValue(index, normalizedValue);
    }
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override
    {
        return engine->constrainParameterValue(index, value);
    }

    void scheduleEvent(EventVariant event) override
    {
        if (const ParameterEvent* parameter = event.getIf<ParameterEvent>())
            setShadow(parameter->index, parameter->value);
        toEngine_->push(event);
    }

    void setScheduleCallback(ScheduleCallback) override {}

    void drainEvents() override
    {
        // Once the engine is gone (it deactivates this first) only the queue is left.
        if (active_.load())
            engine->collectDeferredReleases();
        EventVariant event;
        while (fromEngine_->pop(event)) {
            if (handler_ == nullptr)
                continue;
            if (const ParameterEvent* parameter = event.getIf<ParameterEvent>()) {
                // The patch confirming the host's own change is not news to the host.
                if (parameter->source == this && parameter->value == shadow(parameter->index))
                    continue;
                setShadow(parameter->index, parameter->value);
            }
            deliverToHandler(*handler_, event);
        }
    }

    void refreshShadowValues() override
    {
        const ParameterIndex count = engine->getNumParameters();
        const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
        shadowValues_.resize(size);
        for (std::size_t index = 0; index < size; ++index)
            shadowValues_[index].store(engine->getParameterValue(static_cast<ParameterIndex>(index)));
        pendingReports_.assign(size, ParameterReport{});
        lastFlushTime_ = -1;
    }

    void reportParameterChange(const ParameterEvent& templateEvent, ParameterIndex index,
                               ParameterValue value) override
    {
        if (!inRange(index))
            return;
        ParameterReport& pending = pendingReports_[static_cast<std::size_t>(index)];
        pending.index = index;
        pending.time = templateEvent.time;
        pending.value = value;
        pending.source = templateEvent.source;
        pending.target = nullptr;
    }

    void pullEvents(EventList& scheduled, MillisecondTime now, Index limit) override
    {
        EventVariant event;
        for (Index taken = 0; taken < limit && toEngine_->pop(event); ++taken) {
            if (!(event.getTime() >= now))
                event.setTime(now);
            scheduled.insert(std::move(event));
        }
    }

    void flushParameterReports(MillisecondTime now) override
    {
        if (lastFlushTime_ >= 0 && now < lastFlushTime_ + flushInterval_)
            return;
        for (ParameterReport& pending : pendingReports_) {
            if (pending.index < 0)
                continue;
            const ParameterReport report = pending;
            pending.index = -1;
            pushOutgoingEvent(report);
        }
        lastFlushTime_ = now;
    }

    void pushOutgoingEvent(const EventVariant& event) override
    {
        const ParameterEvent* parameter = event.getIf<ParameterEvent>();
        if (parameter != nullptr) {
            // A report that goes out at once (while a preset is applied) supersedes
            // one still waiting for the next flush, which would otherwise undo it.
            if (inRange(parameter->index))
                pendingReports_[static_cast<std::size_t>(parameter->index)].index = -1;
            if (handler_ == nullptr) {
                setShadow(parameter->index, parameter->value);
                return;
            }
        }
        if (handler_ == nullptr)
            return;
        if (event.index() == EventVariant::TypeMessage
            && fromEngine_->size() + keptFromDisplay >= fromEngine_->capacity())
            return;
        if (fromEngine_->push(event)) {
            eventsPending = true;
            return;
        }
        // No room: the value waits for a later flush instead of being lost.
        if (parameter != nullptr && inRange(parameter->index))
            pendingReports_[static_cast<std::size_t>(parameter->index)] = *parameter;
        eventsPending = true;
    }

    void endOfBlock() override
    {
        if (eventsPending && handler_ != nullptr)
            handler_->eventsAvailable();
        eventsPending = false;
    }

    bool isActive() override { return active_.load(); }
    void deactivate() override { active_.exchange(false); }
    void unregister() override
    {
        ServiceNotification removal;
        removal.kind = ServiceNotification::Remove;
        removal.parameterInterface = this;
        engine->postServiceNotification(removal);
    }

    // The shadow copy of `index`; 0 outside the parameters.
    ParameterValue shadow(ParameterIndex index) const
    {
        return inRange(index) ? shadowValues_[static_cast<std::size_t>(index)].load() : 0;
    }

private:
    bool inRange(ParameterIndex index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < shadowValues_.size();
    }
    void setShadow(ParameterIndex index, ParameterValue value)
    {
        if (inRange(index))
            shadowValues_[static_cast<std::size_t>(index)].store(value);
    }

    std::unique_ptr<EventQueue<EventVariant>> toEngine_;
    std::unique_ptr<BoundedEventQueue<EventVariant>> fromEngine_;
    EventHandler* handler_;
    std::atomic<bool> active_{true};
    std::vector<Shadow> shadowValues_;
    std::vector<ParameterReport> pendingReports_;
    double flushInterval_ = 15.0;
    double lastFlushTime_ = -1;
};

} // namespace patchrt
