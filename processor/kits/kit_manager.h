#pragma once

#include "processor/kits/kit_fingerprint.h"
#include "processor/kits/kit_record.h"

#include "runtime/core/core_object.h"
#include "runtime/events/message_tag.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The kit library and the loading of one kit into the patch. Scans the library once, on its own
// thread, the "Kit loading worker", so that building an instance reads nothing of a library that
// may hold thousands of kits; finds kits by provider and file name, and loads a requested kit on
// the same thread: the samples become float buffers handed to the patch engine by sample-buffer
// id, then the kit's groups, gains, pans and pitches go to the patch as four 28-entry lists, one
// entry per sample-buffer id. A slot the kit has no sample for gets no buffer and neutral values,
// so a kit never plays with samples of the kit before it. Buffers the engine gives back are freed
// by the worker (or by the message thread's drain), never on the audio thread.
// `findKit`, `getKit`, `getNumKits`, `readGroupNames`, `requestKit` and `loadKit` may be called
// from any thread but the audio thread; the first three wait for the scan when it has not ended
// yet. `requestKit` and `loadKit` return at once and tell the listeners on the calling thread (or,
// for a request made before the scan ended, on the thread that ends it). Built and destroyed on
// the thread that builds and destroys the processor; the core object must outlive the manager.
class KitManager {
public:
    // Told of every kit request, on the thread that made it; a listener that touches the user
    // interface moves that work to the message thread itself.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void kitChanged(const KitRecord& record) = 0;
    };

    class Worker;

    // Sends a list of numbers to the patch by message tag (the host adapter's list message).
    using ListSender = std::function<void(patchrt::MessageTag, const juce::Array<float>&)>;

    enum LoadState { idle = 0, loading = 1, loaded = 2, releasing = 3 };

    KitManager(patchrt::CoreObject& core, ListSender sendList);
    ~KitManager();
    KitManager(const KitManager&) = delete;
    KitManager& operator=(const KitManager&) = delete;

    // A kit as a state names it: its provider and its kit file's name without extension.
    struct KitName {
        juce::String provider;
        juce::String kitName;
    };

    // The first kit in scan order with exactly this provider and file name (without extension).
    std::optional<KitRecord> findKit(const juce::String& provider, const juce::String& kitName);
    // A copy of the record, or a record of empty strings for an index outside the library.
    KitRecord getKit(int index);
    int getNumKits();

    // Asks for a kit. A loaded kit is released from the engine first; a request made while a kit
    // loads is loaded right after it. A record that is not in the library cancels a pending request.
    // Asking for the kit that is loaded, its files unchanged since, keeps it playing as it is.
    void loadKit(const KitRecord& record);

    // Asks for a kit by name, as a state, a preset or the instance's own default does, and
    // remembers it as the kit to save until the next such request, whether or not the library
    // holds it and whether or not it has loaded. When the library holds it, it loads (see
    // loadKit); otherwise the current kit stays. Before the scan has ended the request waits for
    // it without blocking the caller. True when it was found in a library already scanned. An
    // empty kit name asks for nothing.
    bool requestKit(const juce::String& provider, const juce::String& kitName);
    // The kit last asked for by name, or nothing when none was.
    std::optional<KitName> getRequestedKit() const;

    // Waits, at most `timeoutMs`, until no requested kit is still to be handed to the engine:
    // for a host that renders offline, which must not start a bounce before its sound is there.
    // Meanwhile the engine takes the kit changes queued for it, as a block would. Called on the
    // audio thread, only while the host renders offline; true when nothing is left to hand over.
    bool waitForHandOver(int timeoutMs);

    // The group names of a kit file, for the kit-group panel.
    juce::StringArray readGroupNames(const KitRecord& record) const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Index of the kit whose samples were loaded last (0 before any), for the host state.
    int getCurrentIndex() const { return currentIndex.load(); }
    LoadState getLoadState() const { return static_cast<LoadState>(loadState.load()); }
    // Whether a requested kit waits for the worker (or is being loaded).
    bool isRequestPending() const { return requestedIndex.load() >= 0; }
    // Sample buffers the engine holds or has queued and not yet given back.
    int getNumHeldBuffers() const;

private:
    // Scans the library unless that was done; false when `shouldStop` ended the scan early.
    bool ensureScanned(const std::function<bool()>& shouldStop = nullptr);
    // The lookups and the request behind findKit and loadKit, on a library already scanned.
    std::optional<KitRecord> findRecord(const juce::String& provider, const juce::String& kitName) const;
    int indexOf(const KitRecord& record) const;
    void loadScannedKit(const KitRecord& record);
    bool isLoadedAndUnchanged(int index) const;
    void releaseAllExternalData();
    void rememberLoadedKit(int index, std::optional<KitFingerprint> fingerprint);

    patchrt::CoreObject& core;
    ListSender sendList;
    // Written once, by the scan under `scanLock`, before `scanned` is raised; read-only afterwards.
    juce::Array<KitRecord> kits;
    std::recursive_mutex scanLock;
    // Under `scanLock`: the list is complete; `scanned` follows once the requests that waited
    // for it are resolved.
    bool listPublished = false;
    std::atomic<bool> scanned{false};
    // Guards the two below, and makes a request by name and the end of the scan one step each, so
    // requests resolve in the order they were made.
    mutable std::mutex requestLock;
    std::optional<KitName> requestedByName;
    // Requests by name made before the scan ended, in order: each resolves then as it would have.
    std::vector<KitName> waitingForScan;
    // The kit whose samples were loaded last and its files as they were then; nothing while no
    // kit is loaded whole.
    mutable std::mutex loadedLock;
    int loadedKitIndex = -1;
    std::optional<KitFingerprint> loadedFingerprint;
    std::atomic<int> currentIndex{0};
    std::atomic<int> loadState{idle};
    std::atomic<int> requestedIndex{-1};
    // Keeps the releases of a kit change in the engine's queue ahead of the next kit's buffers.
    juce::CriticalSection handOverLock;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    std::unique_ptr<Worker> worker;
};
