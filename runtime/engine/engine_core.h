#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/deferred_release.h"
#include "runtime/engine/engine_interface.h"
#include "runtime/engine/engine_link.h"
#include "runtime/events/event_list.h"
#include "runtime/events/event_variant.h"
#include "runtime/lists/list_pool.h"
#include "runtime/parameters/parameter_event_interface.h"
#include "runtime/parameters/parameter_event_interface_impl.h"
#include "runtime/engine/patcher_interface.h"
#include "runtime/parameters/service_notification.h"
#include "runtime/core/types.h"

namespace patchrt {

class EventHandler;
class EventSender;
class PatcherEventTarget;
class PatcherInterfaceImpl;
class PatcherState;

// The runtime's clock in milliseconds, the time-ordered event lists, dispatch to
// the installed patch, and everything the patch emits handed to the registered
// parameter interfaces. Runs on one thread at a time.
class EngineCore : public EngineInterface, public ParameterEventInterface, public ProbingInterface {
public:
    // 1000 / 44100 to eleven decimals, until the first prepare.
    static constexpr double initialMsPerSample = 0.02267573696;

    EngineCore();
    ~EngineCore() override;
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    virtual PatcherInterface* getPatcher() { return patcher_; }
    virtual bool prepareToProcess(number sampleRate, Index maxBlockSize, bool force);
    // Installation, interface creation, presets and external data belong to the engine.
    virtual bool setPatcher(PatcherInterface* patcher) = 0;
    virtual ParameterEventInterface* createParameterInterface(std::int32_t type, EventHandler* handler) = 0;
    // Processes one block; false when the block was skipped and the outputs were not written.
    virtual bool process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                         Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput);
    virtual void setPreset(std::unique_ptr<PatcherState> state) = 0;
    virtual std::shared_ptr<PatcherState> getPreset() = 0;
    virtual void applyExternalDataEvents() = 0;
    virtual void endOfBlockDataStep() = 0;

    // EngineInterface
    void scheduleClockEvent(EventTarget* target, ClockIndex clockIndex, MillisecondTime time) override;
    void scheduleClockEventWithValue(EventTarget* target, ClockIndex clockIndex, MillisecondTime time,
                                     ParameterValue value) override;
    void flushClockEvents(EventTarget* target, ClockIndex clockIndex, bool execute) override;
    void flushClockEventsWithValue(EventTarget* target, ClockIndex clockIndex, ParameterValue value,
                                   bool execute) override;
    void sendMidiEvent(MidiPort port, std::int32_t status, std::int32_t data1, std::int32_t data2) override;
    void sendMidiEventList(MidiPort port, const list& bytes) override;
    void sendOutlet(EngineLink* sender, OutletIndex index, ParameterValue value, SampleIndex sampleOffset) override;
    void notifyDataRefUpdated(DataRefIndex index) override;
    void sendTempoEvent(Tempo tempo) override;
    void sendTransportEvent(TransportState state) override;
    void sendBeatTimeEvent(BeatTime beatTime) override;
    void sendTimeSignatureEvent(TimeSignatureValue numerator, TimeSignatureValue denominator) override;
    void sendNumMessage(MessageTag tag, MessageTag objectId, number payload, MillisecondTime time) override;
    void sendListMessage(MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time) override;
    void sendBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time) override;
    void notifyParameterValueChanged(ParameterIndex index, ParameterValue value, bool ignoreValue) override;
    void scheduleParameterChange(ParameterIndex index, ParameterValue value, MillisecondTime delay) override;
    void retargetEvents(EventTarget* oldTarget, EventTarget* newTarget) override;
    void rescheduleEvents(EventTarget* target) override;
    MillisecondTime getCurrentTime() override { return now_; }
    void presetTouched() override;

    // The engine's parameter view: questions go to the installed patch.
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
    void setScheduleCallback(ScheduleCallback callback) override;
    void drainEvents() override {}

    void* getProbingChannels() override;

    // Delivers every scheduled event due at or before `endTime` (never before now).
    void dispatchUntil(MillisecondTime endTime);
    // The engine's own handling of a preset event (set and get).
    void handlePresetEvent(const PresetEvent& event);

    // Handler list, touched on the processing or installing thread only.
    void addParameterInterface(ParameterEventInterfaceImpl* parameterInterface);
    void removeParameterInterface(ParameterEventInterfaceImpl* parameterInterface);
    // Registration and removal of asynchronous interfaces; the engine queues them.
    virtual void postServiceNotification(const ServiceNotification& notification) = 0;

    // Any thread but the audio thread: frees what blocks gave up that other threads made and
    // hands back the external buffers that blocks unbound, through their release callbacks.
    // Also prints a list error line that a block left for another thread.
    void collectDeferredReleases()
    {
        deferred_.collect();
        printPendingListError();
    }

    // Parameter id to index, first index of a repeated id wins; rebuilt on installation.
    const std::map<std::string, ParameterIndex>& getIdMap() const { return idMap_; }
    double getMsPerSample() const { return msPerSample_; }

protected:
    struct DispatchRecord {
        MillisecondTime endTime = 0;
        Index position = 0;
    };

    // Hands a copy of the event to every registered interface.
    void sendToHandlers(const EventVariant& event);
    // Makes `patcher` the installed patch (the old one is destroyed) and links it.
    void replacePatcher(PatcherInterface* patcher);
    void rebuildIdMap();
    // Drops every scheduled event that is addressed to a particular object.
    void dropTargetedScheduledEvents();
    void clearDispatchList() { dispatchList_.clear(); }

    PatcherInterface* patcher_ = nullptr;
    PatcherEventTarget* patcherTarget_ = nullptr;
    PatcherInterfaceImpl* patcherLink_ = nullptr;
    MillisecondTime now_ = 0;
    double msPerSample_ = initialMsPerSample;
    EventList scheduled_;
    EventList dispatchList_;
    std::vector<ParameterEventInterfaceImpl*> handlers_;
    std::map<std::string, ParameterIndex> idMap_;
    const DispatchRecord* dispatch_ = nullptr;
    bool inProcess_ = false;
    bool presetFlag_ = false;
    std::vector<MidiEvent>* midiOutput_ = nullptr;
    ScheduleCallback scheduleCallback_;
    DeferredRelease deferred_;

private:
    void deliver(const EventVariant& event, EventSender& sender);
    // Empties the dispatch list; lists that other threads made go to the deferred release.
    void releaseDispatchList();
    void flushClock(EventTarget* target, ClockIndex clockIndex, bool matchValue, ParameterValue value, bool execute);
    void emitMidi(MidiPort port, Index length, MidiData status, MidiData data1, MidiData data2);
    EventTarget* outletReceiver(EngineLink* sender) const;

    DispatchRecord dispatchRecord_;
    // Events taken out by flushClockEvents and waiting to be delivered; reused, so
    // flushing a clock in steady state does not allocate.
    std::vector<EventVariant> flushed_;
    // The lists of outgoing list messages, so sending one does not allocate.
    std::shared_ptr<ListPool> listPool_ = ListPool::create();
};

} // namespace patchrt
