/*
 * Lets a patch be replaced while other threads may be running blocks, preparing or handling
 * presets, and binds buffers from outside to the patch's named data references. Each block,
 * preparation or preset holds an EngineUse for as long as it runs. setPatcher raises busy_ and
 * waits for the user count to reach zero, then hands the old patch's state to the new one and
 * rebuilds the parameter id map and the external-data table. External-data requests from any
 * thread go through a queue guarded by externalDataMutex_, and the audio thread drains that queue
 * at the start of each block. Buffers taken off a reference are handed back to their givers off
 * the audio thread.
 */
#include "runtime/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "runtime/events/event_handler.h"
#include "runtime/engine/null_patcher.h"
#include "runtime/parameters/parameter_interface_async.h"
#include "runtime/parameters/parameter_interface_async_impl.h"
#include "runtime/parameters/parameter_interface_sync.h"
#include "runtime/engine/patcher_state.h"
#include "runtime/core/platform_interface.h"
#include "runtime/engine/scoped_flush_denormals.h"

namespace patchrt {

// One user of the engine (a block, a preparation, a preset) for as long as it
// lives. Users count up before they look at the busy flag and an installation
// raises the flag before it waits for the count to reach zero, so with
// sequentially consistent operations at least one of the two sees the other.
class EngineUse {
public:
    explicit EngineUse(Engine& engine) : engine_(engine)
    {
        // Fast path: once an installation has started, new users turn back without touching the
        // count.
        if (engine_.busy_.load())
            return;
        engine_.users_.fetch_add(1);
        // Checked again after counting up, so a user never runs alongside an installation that
        // raised the flag in between. The count is taken back here because this use was never
        // acquired.
        if (engine_.busy_.load()) {
            engine_.users_.fetch_sub(1);
            return;
        }
        acquired_ = true;
    }
    ~EngineUse()
    {
        if (acquired_)
            engine_.users_.fetch_sub(1);
    }
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    Engine& engine_;
    bool acquired_ = false;
};

Engine::Engine() = default;

Engine::~Engine()
{
    // Deactivating every async interface the engine still holds means none of them goes on talking
    // to an engine that is being destroyed.
    std::lock_guard<std::mutex> lock(registrationMutex_);
    for (auto& parameterInterface : asyncInterfaces_)
        parameterInterface->deactivate();
}

bool Engine::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    EngineUse use(*this);
    if (!use)
        return false;
    const bool prepared = EngineCore::prepareToProcess(sampleRate, maxBlockSize, force);
    // Read back from the patch rather than taken from `maxBlockSize`, so the stored value is
    // whatever the patch settled on.
    preparedBlockSize_.store(patcher_->getMaxBlockSize());
    return prepared;
}

bool Engine::process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                     Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput)
{
    EngineUse use(*this);
    if (!use)
        return false;
    // Both scopes last for the whole block and undo their settings when process returns on any
    // path.
    const RealTimeThreadScope realTime;
    const ScopedFlushDenormals flushDenormals; // tails reach exact zeros; the host's mode is restored on return
    // Parameter interfaces posted for adding or removal are applied before the block, so handlers_
    // changes only on this thread.
    applyServiceNotifications();
    return EngineCore::process(audioInput, numInputs, audioOutput, numOutputs, frameCount, midiInput, midiOutput);
}

std::shared_ptr<PatcherState> Engine::getPreset()
{
    // Made before the use is tried, so a caller racing an installation still gets an empty state
    // rather than null.
    auto state = std::make_shared<PatcherState>();
    EngineUse use(*this);
    if (use)
        patcher_->getPreset(*state);
    return state;
}

void Engine::setPreset(std::unique_ptr<PatcherState> state)
{
    EngineUse use(*this);
    if (!use || state == nullptr)
        return;
    // Clears presetFlag_ on every way out, so parameter reports after the preset go back to their
    // normal path.
    struct PresetScope {
        bool& flag;
        ~PresetScope() { flag = false; }
    } scope{presetFlag_};
    presetFlag_ = true;
    sendToHandlers(PresetEvent(now_, PresetEvent::SettingBegin));
    patcher_->setPreset(now_, *state);
    sendToHandlers(PresetEvent(now_, PresetEvent::SettingEnd));
}

// ---- Installation ----

bool Engine::setPatcher(PatcherInterface* patcher)
{
    const bool given = patcher != nullptr;
    if (!given)
        patcher = new NullPatcher();

    // installMutex_ lets one installation run at a time. busy_ is raised under it, so a second
    // installer cannot lower the flag while the first one is still working.
    std::lock_guard<std::mutex> installLock(installMutex_);
    busy_.store(true);
    struct BusyScope {
        std::atomic<bool>& busy;
        ~BusyScope() { busy.store(false); }
    } busyScope{busy_};

    // installWaitTicks of 100 ns each: 100000000 × 100 ns = 10,000,000,000 ns, which is ten
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(installWaitTicks * 100);
    while (users_.load() != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Ownership of `patcher` was taken, so on timeout the incoming patch is destroyed and
            // the old one stays installed. A null argument replaced by the placeholder is
            // destroyed here in the same way.
            patcher->destroy();
            return false;
        }
        std::this_thread::yield();
    }

    // No block is running now, so pending interface additions and removals are applied before the
    // handlers are refreshed against the new patch.
    applyServiceNotifications();

    PatcherState handedOver;
    // State, sample rate and block size come from the outgoing patch before replacePatcher
    // destroys it.
    patcher_->handOverState(handedOver);
    const number sampleRate = patcher_->getSampleRate();
    const Index maxBlockSize = patcher_->getMaxBlockSize();

    // Only events with no target survive the swap. A targeted event could point into the patch
    // that is about to be destroyed.
    dropTargetedScheduledEvents();
    replacePatcher(patcher);

    // Startup events bracket initialization. When they are delivered, handlers receive them, and
    // presetFlag_ is raised at Begin and lowered at End.
    scheduleEvent(StartupEvent{now_, StartupEvent::Begin});
    patcher_->initializeWithState(handedOver);
    scheduleEvent(StartupEvent{now_, StartupEvent::End});

    rebuildIdMap();
    std::vector<PendingRelease> releases;
    // Hand-backs are collected into `releases` while externalDataMutex_ is held and run only after
    // it is released. That way a callback may call setExternalData without blocking on that mutex.
    rebuildExternalDataTable(releases);
    clearDispatchList();

    // Each handler's shadow values are brought in line with the new patch's parameters.
    for (Index position = 0; position < handlers_.size(); ++position)
        handlers_[position]->refreshShadowValues();

    // The new patch is prepared only if the old one had a rate or a block size. A rate of 0 leaves
    // msPerSample_ as it was.
    if (sampleRate != 0 || maxBlockSize != 0) {
        if (sampleRate > 0)
            msPerSample_ = 1000.0 / sampleRate;
        patcher_->prepareToProcess(sampleRate, maxBlockSize, false);
    }
    preparedBlockSize_.store(patcher_->getMaxBlockSize());

    // Buffers the new patch no longer refers to go back to their givers on this thread.
    for (PendingRelease& release : releases)
        release.callback(release.name.c_str(), release.data);
    // Returns false when null was given, even though the placeholder was installed.
    return given;
}

Engine::PendingRelease Engine::takeRelease(ExternalDataRef& entry)
{
    // The callback is moved out and the entry's data and callback are then cleared explicitly. A
    // moved-from std::function has no guaranteed state, and this way the entry can never hand the
    // same buffer back twice.
    PendingRelease release{entry.name, entry.lastData, std::move(entry.releaseCallback)};
    entry.releaseCallback = nullptr;
    entry.lastData = nullptr;
    return release;
}

void Engine::rebuildExternalDataTable(std::vector<PendingRelease>& releases)
{
    std::lock_guard<std::mutex> lock(externalDataMutex_);
    // Mark and sweep: every entry is first unmarked by clearing its reference, the references the
    // patch still has mark their entries again, and the loop below erases entries left unmarked.
    for (auto& item : externalDataMap_)
        item.second->dataRef = nullptr;
    externalDataTable_.clear();

    const DataRefIndex count = patcher_->getNumDataRefs();
    for (DataRefIndex index = 0; index < count; ++index) {
        DataRef* ref = patcher_->getDataRef(index);
        platformInterface->assertTrue(ref != nullptr, "ref must be non null");
        const char* name = ref->getName();
        // Internal and unnamed references cannot be addressed by name, so they get no entry.
        if (ref->isInternal() || name == nullptr || name[0] == '\0')
            continue;

        std::shared_ptr<ExternalDataRef> entry;
        auto found = externalDataMap_.find(name);
        if (found == externalDataMap_.end()) {
            entry = std::make_shared<ExternalDataRef>();
            entry->name = name;
            entry->lastData = ref->getData();
            // The key points into entry->name, which lives inside the shared entry the map holds,
            // so it stays valid until the entry is erased.
            externalDataMap_.emplace(entry->name.c_str(), entry);
        } else {
            entry = found->second;
            // The giver's buffer goes back when the new patch's reference holds other data. For
            // example, buffer A was given and the patch now holds its own B, so A is released. If
            // the reference still holds A, the entry keeps A and its callback.
            if (entry->releaseCallback && entry->lastData != nullptr && entry->lastData != ref->getData())
                releases.push_back(takeRelease(*entry));
        }
        entry->index = index;
        entry->dataRef = ref;
        // Atomic, because setExternalData reads the type from any thread to decide whether to
        // accept a buffer.
        entry->typeCode.store(ref->getType().type);
        entry->file = ref->getFile() != nullptr ? ref->getFile() : "";
        entry->tag = ref->getTag() != nullptr ? ref->getTag() : "";
        externalDataTable_.push_back(entry);
    }

    for (auto item = externalDataMap_.begin(); item != externalDataMap_.end();) {
        ExternalDataRef& entry = *item->second;
        if (entry.dataRef != nullptr) {
            ++item;
            continue;
        }
        // A name the new patch no longer uses gives its buffer back before the entry is dropped.
        if (entry.releaseCallback && entry.lastData != nullptr)
            releases.push_back(takeRelease(entry));
        item = externalDataMap_.erase(item);
    }
}

// ---- Parameter interfaces ----

namespace {
// Events the host's threads may queue between two blocks before the ring overflows.
constexpr std::size_t hostQueueCapacity = 8192;
} // namespace

ParameterEventInterface* Engine::createParameterInterface(std::int32_t type, EventHandler* handler)
{
    // Types 2 and 3 get interfaces with no queues and are not registered with the engine.
    if (type == 2)
        return new ParameterInterfaceSync(this, handler);
    if (type == 3)
        return new ParameterInterfaceTrigger(this, handler);

    std::shared_ptr<ParameterEventInterfaceImpl> impl;
    // What the engine hands out has one producer at a time (whoever runs the
    // engine) and goes through storage made here, never grown on the audio thread.
    auto fromEngine =
        std::make_unique<BoundedEventQueue<OutgoingEvent>>(ParameterInterfaceAsyncImpl<ShadowValue>::outgoingCapacity);
    // Type 0 queues are fed by a single producer. With a handler, plain shadow values are used;
    // without one, atomic ones.
    if (type == 0) {
        auto toEngine = std::make_unique<SingleProducerEventQueue<EventVariant>>();
        if (handler != nullptr)
            impl = std::make_shared<ParameterInterfaceAsyncImpl<ShadowValue>>(this, handler, std::move(toEngine),
                                                                              std::move(fromEngine));
        else
            impl = std::make_shared<ParameterInterfaceAsyncImpl<AtomicShadowValue>>(this, handler, std::move(toEngine),
                                                                                    std::move(fromEngine));
    } else {
        // The host's threads, the audio thread among them (transport, automation).
        impl = std::make_shared<ParameterInterfaceAsyncImpl<AtomicShadowValue>>(
            this, handler, std::make_unique<MultiProducerRingQueue<EventVariant>>(hostQueueCapacity),
            std::move(fromEngine));
    }

    {
        std::lock_guard<std::mutex> lock(registrationMutex_);
        // Interfaces that have been deactivated are pruned here, under the same lock, so
        // asyncInterfaces_ does not grow with dead entries.
        asyncInterfaces_.erase(std::remove_if(asyncInterfaces_.begin(), asyncInterfaces_.end(),
                                              [](const auto& known) { return !known->isActive(); }),
                               asyncInterfaces_.end());
        ServiceNotification registration;
        registration.kind = ServiceNotification::Add;
        registration.parameterInterface = impl.get();
        // The audio thread adds the interface to handlers_ on its next block. asyncInterfaces_
        // keeps a shared owner so the pointer in handlers_ stays alive.
        postServiceNotification(registration);
        asyncInterfaces_.push_back(impl);
    }

    auto* wrapper = new ParameterInterfaceAsync(std::move(impl));
    if (handler != nullptr)
        handler->setParameterInterface(wrapper);
    return wrapper;
}

void Engine::postServiceNotification(const ServiceNotification& notification)
{
    // The queue takes one producer at a time, so posts from several threads are serialised here.
    std::lock_guard<std::mutex> lock(notificationMutex_);
    notifications_.push(notification);
}

void Engine::applyServiceNotifications()
{
    ServiceNotification notification;
    // Consumer side. It runs only at the start of a block and during an installation, when no
    // block runs.
    while (notifications_.pop(notification)) {
        if (notification.kind == ServiceNotification::Add) {
            addParameterInterface(notification.parameterInterface);
        } else if (notification.kind == ServiceNotification::Remove) {
            removeParameterInterface(notification.parameterInterface);
            // The interface is removed from handlers_ before it is deactivated, and a later
            // registration then prunes it from asyncInterfaces_.
            notification.parameterInterface->deactivate();
        }
    }
}

// ---- External data ----

bool Engine::setExternalData(const char* name, char* data, std::uint64_t sizeInBytes, const DataType& type,
                             ExternalDataReleaseCallback releaseCallback)
{
    // Before queueing new data, this caller's thread runs the hand-backs the audio thread queued
    // earlier.
    collectDeferredReleases();
    {
        // Held across both the lookup and the push: an installation may rebuild the map, and the
        // event queue has a single producer.
        std::lock_guard<std::mutex> lock(externalDataMutex_);
        auto found = name != nullptr ? externalDataMap_.find(name) : externalDataMap_.end();
        if (found != externalDataMap_.end()) {
            const ExternalDataRef& entry = *found->second;
            const std::int32_t current = entry.typeCode.load();
            // Accepted only for a reference the patch still has, whose type is set and equals the
            // requested one. A failed push on a full queue also falls through to the hand-back
            // below.
            if (entry.dataRef != nullptr && current != DataType::Untyped && current == type.type) {
                ExternalDataEvent event;
                event.name = std::make_shared<String>(name);
                event.data = data;
                event.sizeInBytes = sizeInBytes;
                event.type = type;
                event.kind = ExternalDataEvent::Set;
                event.releaseCallback = releaseCallback;
                if (externalDataEvents_.push(event))
                    return true;
            }
        }
    }
    // Not taken: the buffer is still the caller's, handed straight back.
    if (releaseCallback)
        releaseCallback(name, data);
    return false;
}

void Engine::releaseExternalData(const char* name)
{
    if (name == nullptr)
        return;
    ExternalDataEvent event;
    event.name = std::make_shared<String>(name);
    event.kind = ExternalDataEvent::Release;
    std::lock_guard<std::mutex> lock(externalDataMutex_);
    externalDataEvents_.push(event);
}

void Engine::applyPendingExternalData()
{
    // Uses the same guard as a block, so it is skipped while setPatcher swaps the map and table.
    EngineUse use(*this);
    if (use)
        applyExternalDataEvents();
}

Index Engine::getNumExternalDataRefs()
{
    std::lock_guard<std::mutex> lock(externalDataMutex_);
    return externalDataTable_.size();
}

const char* Engine::getExternalDataId(Index index)
{
    std::lock_guard<std::mutex> lock(externalDataMutex_);
    // An index past the end, for example 5 in a table of 3, gives "" instead of failing.
    if (index >= externalDataTable_.size())
        return "";
    return externalDataTable_[index]->name.c_str();
}

void Engine::bindExternalData(const std::shared_ptr<ExternalDataRef>& entry, char* data, std::uint64_t sizeInBytes)
{
    // The callback only ever gets the buffer it came with, and only once: whatever
    // the patch did to the reference meanwhile (its own allocation replaces the
    // pointer) is not the giver's to free. It runs at the next collection, off the
    // audio thread, since the giver frees the buffer in it.
    if (entry->releaseCallback && entry->lastData != nullptr && entry->lastData != data) {
        char* const released = entry->lastData;
        entry->lastData = nullptr;
        deferred_.deferRelease(std::shared_ptr<void>(entry), entry->name.c_str(), released,
                               std::move(entry->releaseCallback));
        entry->releaseCallback = nullptr;
    }
    // The new buffer becomes lastData, which is what a later bind or rebuild compares against to
    // decide on a hand-back.
    entry->dataRef->setData(data, sizeInBytes);
    entry->lastData = data;
}

void Engine::applyExternalDataEvents()
{
    ExternalDataEvent event;
    // Runs on the audio thread without externalDataMutex_. It is reached from process and
    // applyPendingExternalData, both guarded by EngineUse, so an installation cannot rebuild the
    // map meanwhile.
    while (externalDataEvents_.pop(event)) {
        const char* name = event.name != nullptr ? event.name->c_str() : "";
        auto found = externalDataMap_.find(name);
        if (found == externalDataMap_.end()) {
            // The patch lost that reference since the request: the buffer goes back.
            if (event.kind == ExternalDataEvent::Set && event.releaseCallback)
                deferred_.deferRelease(std::move(event.name), name, event.data, std::move(event.releaseCallback));
            deferred_.defer(std::move(event.name), std::move(event.releaseCallback));
            // Resetting the event drops whatever the moves left behind before the next pop.
            event = ExternalDataEvent();
            continue;
        }
        ExternalDataRef& entry = *found->second;
        platformInterface->assertTrue(entry.dataRef != nullptr, "_dataRef must be non null");
        if (event.kind == ExternalDataEvent::Set) {
            // The new data is bound first, then its type is recorded in both the reference and
            // typeCode, so later setExternalData calls check against the new type.
            bindExternalData(found->second, event.data, event.sizeInBytes);
            entry.dataRef->setType(event.type);
            entry.typeCode.store(event.type.type);
            // The callback now held is passed to deferred_ instead of being destroyed on the audio
            // thread, and the incoming buffer's callback takes its place.
            deferred_.defer(nullptr, std::move(entry.releaseCallback));
            entry.releaseCallback = std::move(event.releaseCallback);
        } else {
            // A release binds null data. After the bind, the entry holds neither a buffer nor a
            // callback.
            bindExternalData(found->second, nullptr, 0);
            deferred_.defer(nullptr, std::move(entry.releaseCallback));
            entry.releaseCallback = nullptr;
            entry.lastData = nullptr;
        }
        // The request's name string is freed by a later collection, not on the audio thread.
        deferred_.defer(std::move(event.name));
        // The patch learns about the change through a scheduled update at the current time.
        DataRefEvent update;
        update.index = entry.index;
        update.time = now_;
        update.kind = DataRefEvent::Updated;
        scheduleEvent(update);
        event = ExternalDataEvent();
    }
}

} // namespace patchrt
