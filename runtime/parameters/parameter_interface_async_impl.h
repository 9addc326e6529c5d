#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/engine_core.h"
#include "runtime/events/event_handler.h"
#include "runtime/events/event_queue.h"
#include "runtime/events/handler_delivery.h"
#include "runtime/parameters/parameter_event_interface_impl.h"
#include "runtime/parameters/shadow_value.h"

namespace patchrt {

// One event on its way from the engine to the host side, with the number of host
// sets of its parameter that the engine had taken in when it was made.
struct OutgoingEvent {
    EventVariant event;
    std::uint64_t setsSeen = 0;
};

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
//
// A report can be overtaken by a newer host set: the host sets 40, the patch
// reports 40, the host sets 50, and only then does the report reach the host
// side. Each parameter therefore counts the sets made on the host side and the
// sets the engine has taken in; every outgoing report carries the engine's count
// at the time it was made, and a report made before the newest set was taken in
// is dropped instead of undoing that set.
//
// A host set may also land after that check and before the report's value is
// kept. So the shadow is not one value that both sides overwrite: each parameter
// keeps the last value the host set and the last report kept, the latter stamped
// with the count of host sets it was checked against. A host set stores its value
// before it counts itself; a reader loads the count first and takes the report
// only when its stamp equals that count, that is when no host set has been counted
// since the report was found current, and else the last value set, which a reader
// that sees its count also sees. The stamp is stored after the report's value, so
// a reader that sees a stamp reads that report or one kept later, which was
// checked later still. However the sides interleave, a report older than a host
// set is never read in its place, and neither side waits for the other.
template <typename Shadow>
class ParameterInterfaceAsyncImpl : public ParameterEventInterfaceImpl {
public:
    using ParameterReport = ParameterEvent;

    static constexpr std::size_t outgoingCapacity = 4096;
    // The part of the outgoing queue that display messages may not take.
    static constexpr std::size_t keptFromDisplay = 1024;

    ParameterInterfaceAsyncImpl(EngineCore* engine, EventHandler* handler,
                                std::unique_ptr<EventQueue<EventVariant>> toEngine,
                                std::unique_ptr<BoundedEventQueue<OutgoingEvent>> fromEngine)
        : ParameterEventInterfaceImpl(engine),
          toEngine_(std::move(toEngine)),
          fromEngine_(std::move(fromEngine)),
          handler_(handler)
    {
        refreshShadowValues();
    }

    ParameterIndex getNumParameters() override { return engine->getNumParameters(); }
    ConstCharPointer getParameterName(ParameterIndex index) override { return engine->getParameterName(index); }
    ConstCharPointer getParameterId(ParameterIndex index) override { return engine->getParameterId(index); }
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override { engine->getParameterInfo(index, info); }

    // Never reaches the engine or the patch.
    ParameterValue getParameterValue(ParameterIndex index) override { return shadow(index); }

    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        const ParameterValue constrained = constrainParameterValue(index, value);
        keepHostSet(index, constrained);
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
            keepHostSet(parameter->index, parameter->value);
        toEngine_->push(event);
    }

    void setScheduleCallback(ScheduleCallback) override {}

    void drainEvents() override
    {
        // Once the engine is gone (it deactivates this first) only the queue is left.
        if (active_.load())
            engine->collectDeferredReleases();
        OutgoingEvent outgoing;
        while (fromEngine_->pop(outgoing)) {
            if (handler_ == nullptr)
                continue;
            const EventVariant& event = outgoing.event;
            if (const ParameterEvent* parameter = event.getIf<ParameterEvent>()) {
                const std::uint64_t hostSets = hostSetCount(parameter->index);
                if (outgoing.setsSeen < hostSets)
                    continue;
                if (drainPause_)
                    drainPause_(parameter->index);
                // The patch confirming the host's own change is not news to the host.
                if (parameter->source == this && parameter->value == shadow(parameter->index))
                    continue;
                keepReport(parameter->index, parameter->value, hostSets);
                // Nor is a value that a host set has overtaken meanwhile.
                if (outgoing.setsSeen < hostSetCount(parameter->index))
                    continue;
            }
            deliverToHandler(*handler_, event);
        }
    }

    void refreshShadowValues() override
    {
        const ParameterIndex count = engine->getNumParameters();
        const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (size != parameterCount_) {
            // Installing a patch with another parameter count; nothing runs the
            // engine or sets values meanwhile.
            hostValues_.assign(size, Shadow{});
            reportValues_.assign(size, Shadow{});
            hostSets_.reset(new std::atomic<std::uint64_t>[size]());
            setsTakenIn_.reset(new std::atomic<std::uint64_t>[size]());
            reportStamps_.reset(new std::atomic<std::uint64_t>[size]());
            parameterCount_ = size;
        }
        // The installed patch's values count as reports checked now; a host set
        // landing meanwhile still wins.
        for (std::size_t index = 0; index < size; ++index) {
            const auto parameter = static_cast<ParameterIndex>(index);
            keepReport(parameter, engine->getParameterValue(parameter), hostSetCount(parameter));
        }
        pendingReports_.assign(size, ParameterReport{});
        pendingSetsSeen_.assign(size, 0);
        lastFlushTime_ = -1;
    }

    void reportParameterChange(const ParameterEvent& templateEvent, ParameterIndex index, ParameterValue value) override
    {
        if (!inRange(index))
            return;
        ParameterReport& pending = pendingReports_[static_cast<std::size_t>(index)];
        pending.index = index;
        pending.time = templateEvent.time;
        pending.value = value;
        pending.source = templateEvent.source;
        pending.target = nullptr;
        pendingSetsSeen_[static_cast<std::size_t>(index)] = setsTakenIn(index);
    }

    void pullEvents(EventList& scheduled, MillisecondTime now, Index limit) override
    {
        EventVariant event;
        for (Index taken = 0; taken < limit && toEngine_->pop(event); ++taken) {
            if (!(event.getTime() >= now))
                event.setTime(now);
            if (const ParameterEvent* parameter = event.getIf<ParameterEvent>())
                if (inRange(parameter->index))
                    setsTakenIn_[static_cast<std::size_t>(parameter->index)].fetch_add(1);
            scheduled.insert(std::move(event));
        }
    }

    void flushParameterReports(MillisecondTime now) override
    {
        if (lastFlushTime_ >= 0 && now < lastFlushTime_ + flushInterval_)
            return;
        for (std::size_t index = 0; index < pendingReports_.size(); ++index) {
            ParameterReport& pending = pendingReports_[index];
            if (pending.index < 0)
                continue;
            const ParameterReport report = pending;
            pending.index = -1;
            pushReport(report, pendingSetsSeen_[index]);
        }
        lastFlushTime_ = now;
    }

    void pushOutgoingEvent(const EventVariant& event) override
    {
        const ParameterEvent* parameter = event.getIf<ParameterEvent>();
        pushReport(event, parameter != nullptr ? setsTakenIn(parameter->index) : 0);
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

    // Holds drainEvents for a test: called with a report's parameter after the report has been
    // checked against the host's sets and before its value is kept, so that a host set can land
    // in between. Set while no drain runs; the plug-in never sets it.
    void setDrainPause(std::function<void(ParameterIndex)> pause) { drainPause_ = std::move(pause); }

    // The shadow copy of `index`: the report kept last unless a host set came after
    // it was found current, else the value set last; 0 outside the parameters.
    ParameterValue shadow(ParameterIndex index) const
    {
        if (!inRange(index))
            return 0;
        const auto position = static_cast<std::size_t>(index);
        const std::uint64_t hostSets = hostSets_[position].load();
        if (reportStamps_[position].load() == hostSets)
            return reportValues_[position].load();
        return hostValues_[position].load();
    }

private:
    void pushReport(const EventVariant& event, std::uint64_t setsSeen)
    {
        const ParameterEvent* parameter = event.getIf<ParameterEvent>();
        if (parameter != nullptr) {
            // A report that goes out at once (while a preset is applied) supersedes
            // one still waiting for the next flush, which would otherwise undo it.
            if (inRange(parameter->index))
                pendingReports_[static_cast<std::size_t>(parameter->index)].index = -1;
            if (handler_ == nullptr) {
                const std::uint64_t hostSets = hostSetCount(parameter->index);
                if (setsSeen >= hostSets)
                    keepReport(parameter->index, parameter->value, hostSets);
                return;
            }
        }
        if (handler_ == nullptr)
            return;
        if (event.index() == EventVariant::TypeMessage &&
            fromEngine_->size() + keptFromDisplay >= fromEngine_->capacity())
            return;
        if (fromEngine_->push(OutgoingEvent{event, setsSeen})) {
            eventsPending = true;
            return;
        }
        // No room: the value waits for a later flush instead of being lost.
        if (parameter != nullptr && inRange(parameter->index)) {
            pendingReports_[static_cast<std::size_t>(parameter->index)] = *parameter;
            pendingSetsSeen_[static_cast<std::size_t>(parameter->index)] = setsSeen;
        }
        eventsPending = true;
    }

    bool inRange(ParameterIndex index) const { return index >= 0 && static_cast<std::size_t>(index) < parameterCount_; }
    // Any host thread. The value first, then the count that announces it.
    void keepHostSet(ParameterIndex index, ParameterValue value)
    {
        if (!inRange(index))
            return;
        const auto position = static_cast<std::size_t>(index);
        hostValues_[position].store(value);
        hostSets_[position].fetch_add(1);
    }
    // The one thread that takes reports in (the drain's, or the engine's without a
    // handler): `hostSets` is the count the report was found current against. The
    // value first, then the stamp that makes it the one read.
    void keepReport(ParameterIndex index, ParameterValue value, std::uint64_t hostSets)
    {
        if (!inRange(index))
            return;
        const auto position = static_cast<std::size_t>(index);
        reportValues_[position].store(value);
        reportStamps_[position].store(hostSets);
    }
    // Sets made on the host side so far; a report that has seen fewer is older
    // than the host's value.
    std::uint64_t hostSetCount(ParameterIndex index) const
    {
        return inRange(index) ? hostSets_[static_cast<std::size_t>(index)].load() : 0;
    }
    std::uint64_t setsTakenIn(ParameterIndex index) const
    {
        return inRange(index) ? setsTakenIn_[static_cast<std::size_t>(index)].load() : 0;
    }

    std::unique_ptr<EventQueue<EventVariant>> toEngine_;
    std::unique_ptr<BoundedEventQueue<OutgoingEvent>> fromEngine_;
    EventHandler* handler_;
    std::atomic<bool> active_{true};
    // Per parameter: the value the host set last and the report kept last.
    std::vector<Shadow> hostValues_;
    std::vector<Shadow> reportValues_;
    std::vector<ParameterReport> pendingReports_;
    std::vector<std::uint64_t> pendingSetsSeen_;
    // Per parameter: sets made on the host side (any host thread), sets the engine
    // has taken out of the queue (audio thread), and the count of host sets the
    // report kept last was found current against.
    std::unique_ptr<std::atomic<std::uint64_t>[]> hostSets_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> setsTakenIn_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> reportStamps_;
    std::size_t parameterCount_ = 0;
    std::function<void(ParameterIndex)> drainPause_;
    double flushInterval_ = 15.0;
    double lastFlushTime_ = -1;
};

} // namespace patchrt
