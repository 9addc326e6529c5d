/*
 * Runs a patch block by block against a millisecond clock now_, which advances by frameCount ×
 * 1000 / sampleRate per block. Timed events sit in scheduled_, kept in time order. At each block,
 * process moves the events that are due into dispatchList_ and delivers them to the patch, with
 * dispatch_ marking the event being delivered; the patch's audio runs after that. While delivering
 * or processing, the patch calls back into the engine to schedule or flush clocks, emit MIDI and
 * outlets, and report parameter changes. These calls either schedule more events or push outgoing
 * events to the registered handlers. presetFlag_ is raised during preset setting and startup and
 * changes how parameter changes are reported.
 */
#include "runtime/engine/engine_core.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/events/event_sender.h"
#include "runtime/engine/null_patcher.h"
#include "runtime/engine/patcher_interface_impl.h"
#include "runtime/engine/patcher_state.h"
#include "runtime/core/platform_interface.h"

namespace patchrt {

namespace {

// Room reserved once so that the event lists never grow on the audio thread: the host's
// queued events are taken in only while the scheduled list keeps room for what the
// block itself adds (incoming MIDI, events the patch schedules); the rest wait in their
// queue for the next block.
constexpr Index initialListCapacity = 4096;
// The limit on how many handler events may be pulled. With 3000 free slots, handlers may pull
// 1976. With 800 free slots, they pull none.
constexpr Index roomKeptForTheBlock = 1024;
constexpr Index initialHandlerCapacity = 4;
constexpr Index initialFlushCapacity = 64;

// A byte from a list item, by truncation towards zero; items that no integer can
// hold give 0 instead of undefined behaviour.
MidiData truncateToByte(double item)
{
    // NaN fails both comparisons and gives 0. The bounds sit just inside the int64 range. For
    // example, 300.7 becomes 300 & 0xFF = 44, and -1 becomes 255.
    if (!(item > -9.2e18 && item < 9.2e18))
        return 0;
    return static_cast<MidiData>(static_cast<std::int64_t>(item) & 0xFF);
}

Index midiLengthForStatus(MidiData status)
{
    // By the MIDI standard: program change and channel pressure (0xC0 to 0xDF), quarter frame 0xF1
    // and song select 0xF3 take two bytes. Tune request 0xF6 and real-time bytes 0xF8 and up take
    // one byte. Everything else takes three, song position 0xF2 among them.
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;
    if (status == 0xF6 || status >= 0xF8)
        return 1;
    return 3;
}

template <typename T>
void zeroChannels(SampleArray channels, Index from, Index to, Index frameCount)
{
    // Zeroes channels in [from, to). If from >= to, nothing is touched.
    for (Index channel = from; channel < to; ++channel)
        std::fill(channels[channel], channels[channel] + frameCount, T{0});
}

} // namespace

EngineCore::EngineCore()
{
    // Capacity is reserved up front, so the lists do not grow on the audio thread in ordinary use.
    scheduled_.reserve(initialListCapacity);
    dispatchList_.reserve(initialListCapacity);
    handlers_.reserve(initialHandlerCapacity);
    flushed_.reserve(initialFlushCapacity);
    // A placeholder patch is installed from the start, so patcher_ is never null and the
    // forwarding methods below need no checks.
    replacePatcher(new NullPatcher());
}

EngineCore::~EngineCore()
{
    scheduled_.clear();
    dispatchList_.clear();
    handlers_.clear();
    if (patcher_ != nullptr)
        patcher_->destroy();
}

bool EngineCore::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    // A rate of 0 or below leaves the old milliseconds per sample in place rather than dividing by
    // it.
    if (sampleRate > 0)
        msPerSample_ = 1000.0 / sampleRate;
    patcher_->prepareToProcess(sampleRate, maxBlockSize, force);
    return true;
}

void EngineCore::replacePatcher(PatcherInterface* patcher)
{
    PatcherInterface* outgoing = patcher_;
    // The new patch and its optional event-target and link interfaces are set before the outgoing
    // patch is destroyed. The link is told which engine it belongs to.
    patcher_ = patcher;
    patcherTarget_ = dynamic_cast<PatcherEventTarget*>(patcher);
    patcherLink_ = dynamic_cast<PatcherInterfaceImpl*>(patcher);
    if (patcherLink_ != nullptr)
        patcherLink_->setEngineAndPatcher(this, nullptr);
    if (outgoing != nullptr)
        outgoing->destroy();
}

void EngineCore::rebuildIdMap()
{
    idMap_.clear();
    const ParameterIndex count = patcher_->getNumParameters();
    for (ParameterIndex index = 0; index < count; ++index) {
        const char* id = patcher_->getParameterId(index);
        // A null id is stored as "", so every parameter index has a key.
        idMap_.emplace(id != nullptr ? id : "", index);
    }
}

void EngineCore::dropTargetedScheduledEvents()
{
    // A stable in-place compaction: untargeted events keep their order and the list is truncated
    // to those kept.
    Index kept = 0;
    for (Index position = 0; position < scheduled_.size(); ++position) {
        if (scheduled_[position].getTarget() != nullptr)
            continue;
        if (kept != position)
            scheduled_[kept] = std::move(scheduled_[position]);
        ++kept;
    }
    scheduled_.truncate(kept);
}

void EngineCore::addParameterInterface(ParameterEventInterfaceImpl* parameterInterface)
{
    handlers_.push_back(parameterInterface);
}

void EngineCore::removeParameterInterface(ParameterEventInterfaceImpl* parameterInterface)
{
    // Removes every occurrence of the pointer. A pointer that is not in the list leaves it
    // unchanged.
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), parameterInterface), handlers_.end());
}

void EngineCore::sendToHandlers(const EventVariant& event)
{
    for (Index position = 0; position < handlers_.size(); ++position)
        handlers_[position]->pushOutgoingEvent(event);
}

// ---- Scheduling ----

void EngineCore::scheduleEvent(EventVariant event)
{
    // An event without a valid time is due now rather than lost at the front of a list.
    if (std::isnan(event.getTime()))
        event.setTime(now_);
    // dispatch_ is set only while dispatchUntil is delivering one event. Outside of that,
    // everything goes to scheduled_.
    if (dispatch_ != nullptr) {
        const Index current = dispatch_->position;
        const MillisecondTime deliveredTime = dispatchList_[current].getTime();

        // A clock that reschedules itself within one sample of a firing of the same
        // clock fires one sample after that firing instead, never twice in one sample.
        if (ClockEvent* clock = event.getIf<ClockEvent>()) {
            // Example at 48 kHz (one sample is about 0.0208 ms): a clock fired at 10.0 reschedules
            // itself at 10.01. The backward scan finds that firing and moves the clock to about
            // 10.0208.
            if (clock->time - deliveredTime < msPerSample_) {
                // Walks from the current event back to the first one, stopping once events are
                // more than a sample older than the new time.
                for (Index position = current + 1; position-- > 0;) {
                    const EventVariant& earlier = dispatchList_[position];
                    const MillisecondTime earlierTime = earlier.getTime();
                    if (clock->time - earlierTime > msPerSample_)
                        break;
                    const ClockEvent* fired = earlier.getIf<ClockEvent>();
                    if (fired != nullptr && fired->target == clock->target && fired->clockIndex == clock->clockIndex) {
                        clock->time = earlierTime + msPerSample_;
                        break;
                    }
                }
            }
        }

        // Due within this dispatch: delivered later in it. An event earlier than the
        // one being delivered goes right after it (and is delivered at the clamped
        // time) rather than behind it, where nothing would ever deliver it.
        if (event.getTime() <= dispatch_->endTime) {
            dispatchList_.insert(std::move(event), current + 1);
            return;
        }
    }
    // scheduled_ stays in time order, which the upperBound in dispatchUntil relies on.
    scheduled_.insert(std::move(event));
}

void EngineCore::setScheduleCallback(ScheduleCallback callback)
{
    scheduleCallback_ = std::move(callback);
}

void EngineCore::scheduleClockEvent(EventTarget* target, ClockIndex clockIndex, MillisecondTime time)
{
    ClockEvent clock;
    clock.clockIndex = clockIndex;
    clock.time = time;
    clock.target = target;
    scheduleEvent(clock);
    // The callback learns the clock's time, so whoever drives the engine knows when something is
    // due.
    if (scheduleCallback_)
        scheduleCallback_(time);
}

void EngineCore::scheduleClockEventWithValue(EventTarget* target, ClockIndex clockIndex, MillisecondTime time,
                                             ParameterValue value)
{
    ClockEvent clock;
    clock.clockIndex = clockIndex;
    clock.time = time;
    clock.value = value;
    clock.hasValue = true;
    clock.target = target;
    scheduleEvent(clock);
    if (scheduleCallback_)
        scheduleCallback_(time);
}

void EngineCore::flushClockEvents(EventTarget* target, ClockIndex clockIndex, bool execute)
{
    flushClock(target, clockIndex, false, 0, execute);
}

void EngineCore::flushClockEventsWithValue(EventTarget* target, ClockIndex clockIndex, ParameterValue value,
                                           bool execute)
{
    flushClock(target, clockIndex, true, value, execute);
}

void EngineCore::flushClock(EventTarget* target, ClockIndex clockIndex, bool matchValue, ParameterValue value,
                            bool execute)
{
    auto matches = [&](const EventVariant& event) {
        const ClockEvent* clock = event.getIf<ClockEvent>();
        return clock != nullptr && clock->target == target && clock->clockIndex == clockIndex &&
               (!matchValue || clock->value == value);
    };
    // Takes the matching events out of `list` from `from` on, keeping them (in list
    // order) for delivery when executing.
    const Index base = flushed_.size();
    auto takeOut = [&](EventList& list, Index from) {
        Index kept = from;
        for (Index position = from; position < list.size(); ++position) {
            if (matches(list[position])) {
                if (execute)
                    flushed_.push_back(std::move(list[position]));
                continue;
            }
            if (kept != position)
                list[kept] = std::move(list[position]);
            ++kept;
        }
        list.truncate(kept);
    };
    if (dispatch_ != nullptr)
        takeOut(dispatchList_, dispatch_->position + 1);
    takeOut(scheduled_, 0);

    if (!execute)
        return;
    // Delivery may flush or schedule again; events are copied out of the shared
    // buffer first, since it may grow meanwhile.
    const Index taken = flushed_.size();
    PatcherEventSender sender(patcherTarget_, patcherTarget_, now_);
    for (Index position = base; position < taken; ++position) {
        EventVariant event = flushed_[position];
        sender.sendEvent(event);
    }
    flushed_.erase(flushed_.begin() + static_cast<std::ptrdiff_t>(base), flushed_.end());
}

// ---- Dispatch ----

void EngineCore::dispatchUntil(MillisecondTime requestedEnd)
{
    // The end is never before now_, so a request for a past time only delivers what is already
    // due.
    const MillisecondTime endTime = std::max(now_, requestedEnd);

    // Every scheduled event at or before endTime moves to the dispatch list, and the moved-from
    // front of scheduled_ is erased in one step.
    const Index due = scheduled_.upperBound(endTime);
    for (Index position = 0; position < due; ++position)
        dispatchList_.insert(std::move(scheduled_[position]));
    scheduled_.eraseFront(due);

    PatcherEventSender sender(patcherTarget_, patcherTarget_, now_);

    // Clears dispatch_ and releases the list even when delivery throws, as a preset get without a
    // callback does.
    struct DispatchScope {
        EngineCore& engine;
        ~DispatchScope()
        {
            engine.dispatch_ = nullptr;
            engine.releaseDispatchList();
        }
    } scope{*this};

    // The size is read again on each pass, because events scheduled during delivery are inserted
    // into this list and delivered in the same loop.
    for (Index position = 0; position < dispatchList_.size(); ++position) {
        dispatchRecord_.endTime = endTime;
        dispatchRecord_.position = position;
        dispatch_ = &dispatchRecord_;
        // Delivery may schedule new events into this list, which may move it.
        const EventVariant event = dispatchList_[position];
        deliver(event, sender);
        dispatch_ = nullptr;
    }
}

void EngineCore::releaseDispatchList()
{
    // List payloads and preset states still held by delivered events go to deferred_ to be freed
    // by a later collection, not on this thread.
    for (Index position = 0; position < dispatchList_.size(); ++position) {
        if (MessageEvent* message = dispatchList_[position].getIf<MessageEvent>()) {
            if (message->listValue != nullptr)
                deferred_.defer(std::move(message->listValue));
        } else if (PresetEvent* preset = dispatchList_[position].getIf<PresetEvent>()) {
            if (preset->state != nullptr)
                deferred_.defer(std::move(preset->state));
        }
    }
    dispatchList_.clear();
}

void EngineCore::deliver(const EventVariant& event, EventSender& sender)
{
    // Preset events are handled by the engine itself. Startup events go to the handlers and set
    // presetFlag_ from their phase, Begin raising it and End lowering it. Every other event goes
    // to the patch.
    switch (event.index()) {
    case EventVariant::TypePreset:
        handlePresetEvent(event.get<PresetEvent>());
        break;
    case EventVariant::TypeStartup:
        sendToHandlers(event);
        presetFlag_ = event.get<StartupEvent>().phase == StartupEvent::Begin;
        break;
    default:
        sender.sendEvent(event);
        break;
    }
}

void EngineCore::handlePresetEvent(const PresetEvent& event)
{
    switch (event.kind) {
    case PresetEvent::Set: {
        // The flag is cleared on every exit, including when setPreset throws.
        struct PresetScope {
            bool& flag;
            ~PresetScope() { flag = false; }
        } scope{presetFlag_};
        presetFlag_ = true;
        sendToHandlers(PresetEvent(event.time, PresetEvent::SettingBegin));
        // A Set event with no state applies an empty state.
        if (event.state != nullptr) {
            patcher_->setPreset(event.time, *event.state);
        } else {
            PatcherState empty;
            patcher_->setPreset(event.time, empty);
        }
        sendToHandlers(PresetEvent(event.time, PresetEvent::SettingEnd));
        break;
    }
    case PresetEvent::Get: {
        // A Get without a callback has nowhere to deliver the state, so it throws.
        if (!event.callback)
            throw std::bad_function_call();
        auto state = std::make_shared<PatcherState>();
        patcher_->getPreset(*state);
        event.callback(state);
        break;
    }
    default:
        break;
    }
}

// ---- One block ----

bool EngineCore::process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                         Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput)
{
    // NaN fails `> 0` and infinity fails isfinite. Either way the block is silent and now_ stays
    // where it is.
    const number sampleRate = patcher_->getSampleRate();
    // A patch that was never prepared has no clock: a block of silence, nothing
    // delivered, the clock left where it is (else it would become infinite or NaN).
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) {
        zeroChannels<SampleValue>(audioOutput, 0, numOutputs, frameCount);
        return true;
    }

    // Example: 128 frames at 48000 Hz move the clock by 128 × 1000 / 48000 ≈ 2.667 ms.
    const MillisecondTime endTime = now_ + (1000.0 / sampleRate) * static_cast<double>(frameCount);

    // A patch with a fixed vector size gets silence for a block of any other size. The clock still
    // advances, and queued events wait for a block the patch can run.
    if (frameCount != patcher_->getMaxBlockSize() && patcher_->hasFixedVectorSize()) {
        zeroChannels<SampleValue>(audioOutput, 0, numOutputs, frameCount);
        now_ = endTime;
        return true;
    }

    // External data goes in before any event, so events and audio in this block see the new
    // buffers.
    applyExternalDataEvents();

    if (midiInput != nullptr) {
        for (const MidiEvent& midi : *midiInput) {
            EventVariant event(midi);
            // Incoming MIDI without a time is stamped with the block start.
            if (std::isnan(midi.time))
                event.setTime(now_);
            scheduled_.insert(std::move(event));
        }
    }

    // inProcess_ and midiOutput_ are reset on every exit, so the patch's emissions outside a block
    // never write into a host vector that is gone.
    struct BlockScope {
        EngineCore& engine;
        ~BlockScope()
        {
            engine.inProcess_ = false;
            engine.midiOutput_ = nullptr;
        }
    } scope{*this};
    midiOutput_ = midiOutput;

    // Each handler may pull only what leaves room for the block's own events. The rest stay in the
    // handler's queue until the next block.
    for (Index position = 0; position < handlers_.size(); ++position) {
        const Index room = scheduled_.room();
        handlers_[position]->pullEvents(scheduled_, now_, room > roomKeptForTheBlock ? room - roomKeptForTheBlock : 0);
    }

    dispatchUntil(endTime);

    // Outlets sent while this flag is set are scheduled instead of being delivered straight away.
    inProcess_ = true;
    const Index patchInputs =
        static_cast<Index>(patcher_->getNumSignalInParameters()) + patcher_->getNumInputChannels();
    const Index patchOutputs =
        static_cast<Index>(patcher_->getNumSignalOutParameters()) + patcher_->getNumOutputChannels();
    // Channels are clamped to what both sides have. Host outputs past the patch's count are
    // zeroed; for example, with 2 patch outputs and 4 host outputs, channels 2 and 3 are zeroed.
    const Index inputs = std::min(patchInputs, numInputs);
    const Index outputs = std::min(patchOutputs, numOutputs);
    patcher_->process(audioInput, inputs, audioOutput, outputs, frameCount);
    zeroChannels<SampleValue>(audioOutput, outputs, numOutputs, frameCount);
    inProcess_ = false;

    // Reports are flushed after the audio, so parameter changes made while processing go out in
    // this block.
    for (Index position = 0; position < handlers_.size(); ++position) {
        handlers_[position]->flushParameterReports(now_);
        handlers_[position]->endOfBlock();
    }

    endOfBlockDataStep();

    now_ = endTime;
    return true;
}

// ---- What the patch emits ----

void EngineCore::emitMidi(MidiPort port, Index length, MidiData status, MidiData data1, MidiData data2)
{
    // The event is stamped with the block start, now_.
    MidiEvent midi;
    midi.time = now_;
    midi.port = port;
    midi.length = static_cast<std::int64_t>(length);
    midi.data[0] = status;
    midi.data[1] = data1;
    midi.data[2] = data2;
    if (midiOutput_ != nullptr) {
        // upper_bound places the event after every output event with the same or an earlier time,
        // so emissions keep their order within a time.
        auto position =
            std::upper_bound(midiOutput_->begin(), midiOutput_->end(), midi.time,
                             [](MillisecondTime time, const MidiEvent& other) { return time < other.time; });
        midiOutput_->insert(position, midi);
    }
    sendToHandlers(midi);
}

void EngineCore::sendMidiEvent(MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2)
{
    // Only the low byte of each argument is kept. The length comes from the status byte.
    const auto statusByte = static_cast<MidiData>(status);
    emitMidi(port, midiLengthForStatus(statusByte), statusByte, static_cast<MidiData>(data1),
             static_cast<MidiData>(data2));
}

void EngineCore::sendMidiEventList(MidiPort port, const list& bytes)
{
    const Index count = bytes.size();
    // The list is sent in groups of three. For example, five items go out as items 0 to 2 with
    // length 3 and items 3 and 4 with length 2, with the third byte left 0.
    for (Index start = 0; start < count; start += 3) {
        const Index length = std::min<Index>(3, count - start);
        MidiData data[3] = {0, 0, 0};
        for (Index offset = 0; offset < length; ++offset)
            data[offset] = truncateToByte(bytes[start + offset]);
        emitMidi(port, length, data[0], data[1], data[2]);
    }
}

EventTarget* EngineCore::outletReceiver(EngineLink* sender) const
{
    auto* link = dynamic_cast<PatcherInterfaceImpl*>(sender);
    return link != nullptr ? link->getPatcherEventTarget() : nullptr;
}

void EngineCore::sendOutlet(EngineLink* sender, OutletIndex index, ParameterValue value, SampleIndex sampleOffset)
{
    EventTarget* receiver = outletReceiver(sender);
    // Outside processing, an outlet is delivered at once to the sender's receiver, or to the
    // patch's target when the sender has none.
    if (!inProcess_) {
        PatcherEventTarget* target = receiver != nullptr ? dynamic_cast<PatcherEventTarget*>(receiver) : patcherTarget_;
        if (target != nullptr)
            target->processOutletAtCurrentTime(sender, index, value);
        return;
    }
    OutletEvent outlet;
    // Inside processing, the outlet is due after this block. At 48 kHz with a block of 128 and an
    // offset of 10, that is now_ + 138 × 1000 / 48000 ≈ now_ + 2.875 ms.
    outlet.time = now_ + (static_cast<double>(patcher_->getMaxBlockSize()) + static_cast<double>(sampleOffset)) *
                             1000.0 / patcher_->getSampleRate();
    outlet.sender = sender;
    outlet.index = index;
    outlet.value = value;
    outlet.target = receiver;
    scheduleEvent(outlet);
}

void EngineCore::notifyDataRefUpdated(DataRefIndex index)
{
    // During delivery, the patch is told at once, with the time of the event being delivered.
    // Otherwise an update event is scheduled for now_.
    if (dispatch_ != nullptr) {
        if (patcherTarget_ != nullptr)
            patcherTarget_->processDataViewUpdate(index, dispatchList_[dispatch_->position].getTime());
        return;
    }
    DataRefEvent update;
    update.index = index;
    update.time = now_;
    update.kind = DataRefEvent::Updated;
    scheduleEvent(update);
}

void EngineCore::sendTempoEvent(Tempo tempo)
{
    sendToHandlers(TempoEvent{now_, tempo});
}

void EngineCore::sendTransportEvent(TransportState state)
{
    sendToHandlers(TransportEvent{now_, state});
}

void EngineCore::sendBeatTimeEvent(BeatTime beatTime)
{
    sendToHandlers(BeatTimeEvent{now_, beatTime});
}

void EngineCore::sendTimeSignatureEvent(TimeSignatureValue numerator, TimeSignatureValue denominator)
{
    sendToHandlers(TimeSignatureEvent{now_, numerator, denominator});
}

void EngineCore::sendNumMessage(MessageTag tag, MessageTag objectId, number payload, MillisecondTime time)
{
    // Messages carry the patch's event target when the patch has a link; otherwise they carry
    // none.
    EventTarget* target = patcherLink_ != nullptr ? patcherLink_->getPatcherEventTarget() : nullptr;
    sendToHandlers(MessageEvent(tag, objectId, time, payload, target));
}

void EngineCore::sendListMessage(MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time)
{
    EventTarget* target = patcherLink_ != nullptr ? patcherLink_->getPatcherEventTarget() : nullptr;
    // Every handler gets a list of its own.
    for (Index position = 0; position < handlers_.size(); ++position) {
        // Built as a bang and given the pool's list, which is already shared. Lists out of
        // the patch are display traffic: with no list to be had without allocating, the
        // message is dropped.
        std::shared_ptr<list> copy = listPool_->copyOf(payload);
        if (copy == nullptr)
            continue;
        MessageEvent message(tag, objectId, time, target);
        message.kind = MessageEvent::List;
        message.listValue = std::move(copy);
        handlers_[position]->pushOutgoingEvent(std::move(message));
    }
}

void EngineCore::sendBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    EventTarget* target = patcherLink_ != nullptr ? patcherLink_->getPatcherEventTarget() : nullptr;
    sendToHandlers(MessageEvent(tag, objectId, time, target));
}

void EngineCore::notifyParameterValueChanged(ParameterIndex index, ParameterValue value, bool ignoreValue)
{
    ParameterEvent templateEvent;
    // When a parameter event is being delivered, its fields serve as the template, so reports
    // carry that event's source.
    if (dispatch_ != nullptr && !ignoreValue) {
        if (const auto* delivered = dispatchList_[dispatch_->position].getIf<ParameterEvent>())
            templateEvent = *delivered;
    }
    // Outside a preset or startup, each handler decides how to report. During one, a plain report
    // at now_ goes to every handler, carrying the template's source.
    if (!presetFlag_) {
        for (Index position = 0; position < handlers_.size(); ++position)
            handlers_[position]->reportParameterChange(templateEvent, index, value);
        return;
    }
    ParameterEvent report;
    report.index = index;
    report.time = now_;
    report.value = value;
    report.source = templateEvent.source;
    sendToHandlers(report);
}

void EngineCore::scheduleParameterChange(ParameterIndex index, ParameterValue value, MillisecondTime delay)
{
    ParameterEvent change;
    change.index = index;
    change.time = getCurrentTime() + delay;
    change.value = value;
    scheduleEvent(change);
}

void EngineCore::retargetEvents(EventTarget* oldTarget, EventTarget* newTarget)
{
    for (Index position = 0; position < dispatchList_.size(); ++position) {
        EventVariant& event = dispatchList_[position];
        if (event.getTarget() != oldTarget)
            continue;
        event.setTarget(newTarget);
        scheduled_.insert(event);
    }
}

void EngineCore::rescheduleEvents(EventTarget* target)
{
    for (Index position = 0; position < dispatchList_.size(); ++position) {
        if (dispatchList_[position].getTarget() == target)
            scheduled_.insert(dispatchList_[position]);
    }
}

void EngineCore::presetTouched()
{
    // Changes made while a preset is being set do not count as touching it.
    if (!presetFlag_)
        sendToHandlers(PresetEvent(now_, PresetEvent::Touched));
}

// ---- Parameter view ----

ParameterIndex EngineCore::getNumParameters()
{
    return patcher_->getNumParameters();
}

ConstCharPointer EngineCore::getParameterName(ParameterIndex index)
{
    return patcher_->getParameterName(index);
}

ConstCharPointer EngineCore::getParameterId(ParameterIndex index)
{
    return patcher_->getParameterId(index);
}

void EngineCore::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    patcher_->getParameterInfo(index, info);
}

ParameterValue EngineCore::getParameterValue(ParameterIndex index)
{
    return patcher_->getParameterValue(index);
}

void EngineCore::setParameterValue(ParameterIndex, ParameterValue, MillisecondTime)
{
}

ParameterValue EngineCore::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    return patcher_->convertToNormalizedParameterValue(index, value);
}

ParameterValue EngineCore::convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue)
{
    return patcher_->convertFromNormalizedParameterValue(index, normalizedValue);
}

ParameterValue EngineCore::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    return patcher_->constrainParameterValue(index, value);
}

void* EngineCore::getProbingChannels()
{
    // Patches that do not implement probing give null.
    auto* probing = dynamic_cast<ProbingInterface*>(patcher_);
    return probing != nullptr ? probing->getProbingChannels() : nullptr;
}

} // namespace patchrt
