#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/engine/engine_core.h"
#include "runtime/events/event_queue.h"
#include "runtime/data/external_data.h"
#include "runtime/core/platform_interface.h"

namespace patchrt {

// The engine of the system: an engine core that installs patches safely while
// another thread may be processing, prepares the patch, captures and applies
// presets, registers parameter interfaces and binds external data (the kit's
// sample buffers) to the patch's data references by name.
class Engine : public EngineCore {
public:
    Engine();
    ~Engine() override;

    bool prepareToProcess(number sampleRate, Index maxBlockSize, bool force) override;
    // Takes ownership of `patcher` (null installs the placeholder). True when the
    // given patch was installed.
    bool setPatcher(PatcherInterface* patcher) override;
    // Type 2 synchronous, 3 trigger, any other asynchronous; the caller owns the result.
    ParameterEventInterface* createParameterInterface(std::int32_t type, EventHandler* handler) override;
    bool process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                 Index frameCount, const std::vector<MidiEvent>* midiInput,
                 std::vector<MidiEvent>* midiOutput) override;
    void setPreset(std::unique_ptr<PatcherState> state) override;
    std::shared_ptr<PatcherState> getPreset() override;
    void applyExternalDataEvents() override;
    void endOfBlockDataStep() override {}
    void postServiceNotification(const ServiceNotification& notification) override;

    // Any thread. Queues `data` for the reference called `name`; when the engine
    // cannot take it (unknown name, untyped reference, other type) the buffer goes
    // straight back through `releaseCallback` and the result is false.
    bool setExternalData(const char* name, char* data, std::uint64_t sizeInBytes, const DataType& type,
                         ExternalDataReleaseCallback releaseCallback);
    void releaseExternalData(const char* name);
    // The audio thread, between blocks: applies the queued external-data changes now, as the
    // next block would at its start; nothing while a patch is being installed.
    void applyPendingExternalData();
    Index getNumExternalDataRefs();
    // "" for an index outside the table.
    const char* getExternalDataId(Index index);

    // Any thread: the block size the installed patch was prepared with (0 when it
    // was not), known without asking a patch that an installation may be replacing.
    Index getPreparedBlockSize() const { return preparedBlockSize_.load(); }

    // How long an installation waits for running blocks before it gives up.
    static constexpr std::int64_t installWaitTicks = 100000000; // of 100 ns: ten seconds

private:
    friend class EngineUse;

    struct NameHash {
        std::size_t operator()(const char* name) const { return messageTagHash(name); }
    };
    struct NameEqual {
        bool operator()(const char* a, const char* b) const { return platformInterface->strcmp(a, b) == 0; }
    };
    // Keys point into the names of the entries they map to.
    using ExternalDataMap = std::unordered_map<const char*, std::shared_ptr<ExternalDataRef>, NameHash, NameEqual>;

    struct PendingRelease {
        std::string name;
        char* data;
        ExternalDataReleaseCallback callback;
    };

    void applyServiceNotifications();
    void rebuildExternalDataTable(std::vector<PendingRelease>& releases);
    // Binds `data` to the entry's reference, first queueing the hand-back of the buffer the
    // entry holds for the next collection of deferred releases.
    void bindExternalData(const std::shared_ptr<ExternalDataRef>& entry, char* data, std::uint64_t sizeInBytes);
    static PendingRelease takeRelease(ExternalDataRef& entry);

    // Set while a patch is being installed.
    std::atomic<bool> busy_{false};
    // Blocks, preparations and presets running right now; an installation waits for 0.
    std::atomic<int> users_{0};
    // The installed patch's maximum block size, kept up to date by preparation and
    // installation.
    std::atomic<Index> preparedBlockSize_{0};
    // One installation at a time.
    std::mutex installMutex_;

    std::mutex registrationMutex_;
    std::vector<std::shared_ptr<ParameterEventInterfaceImpl>> asyncInterfaces_;

    std::mutex notificationMutex_;
    SingleProducerEventQueue<ServiceNotification> notifications_;

    // Guards the producers of the external-data queue, and the map and table against
    // an installation while another thread looks names up.
    std::mutex externalDataMutex_;
    SingleProducerEventQueue<ExternalDataEvent> externalDataEvents_;
    ExternalDataMap externalDataMap_;
    std::vector<std::shared_ptr<ExternalDataRef>> externalDataTable_;
};

} // namespace patchrt
