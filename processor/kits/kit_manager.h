#pragma once

#include "processor/kits/kit_record.h"

#include "runtime/core_object.h"
#include "runtime/message_tag.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The kit library and the loading of one kit into the patch. Scans the library once when built,
// finds kits by provider and file name, and loads a requested kit on its own thread, the "Kit
// loading worker": the samples become float buffers handed to the patch engine by sample-buffer
// id, then the kit's groups, gains, pans and pitches go to the patch as four 28-entry lists, one
// entry per sample-buffer id. A slot the kit has no sample for gets no buffer and neutral values,
// so a kit never plays with samples of the kit before it.
// `findKit`, `getKit`, `readGroupNames` and `loadKit` may be called from any thread; `loadKit`
// returns at once and tells the listeners on the calling thread. Built and destroyed on the thread
// that builds and destroys the processor; the core object must outlive the manager.
class KitManager
{
public:
    // Told of every kit request, on the thread that made it; a listener that touches the user
    // interface moves that work to the message thread itself.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void kitChanged (const KitRecord& record) = 0;
    };

    class Worker;

    // Sends a list of numbers to the patch by message tag (the host adapter's list message).
    using ListSender = std::function<void (patchrt::MessageTag, const juce::Array<float>&)>;

    enum LoadState
    {
        idle = 0,
        loading = 1,
        loaded = 2,
        releasing = 3
    };

    KitManager (patchrt::CoreObject& core, ListSender sendList);
    ~KitManager();
    KitManager (const KitManager&) = delete;
    KitManager& operator= (const KitManager&) = delete;

    // The first kit in scan order with exactly this provider and file name (without extension).
    std::optional<KitRecord> findKit (const juce::String& provider, const juce::String& kitName) const;
    // A copy of the record, or a record of empty strings for an index outside the library.
    KitRecord getKit (int index) const;
    int getNumKits() const { return kits.size(); }

    // Asks for a kit. A loaded kit is released from the engine first; a request made while a kit
    // loads is loaded right after it. A record that is not in the library cancels a pending request.
    void loadKit (const KitRecord& record);

    // The group names of a kit file, for the kit-group panel.
    juce::StringArray readGroupNames (const KitRecord& record) const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Index of the kit whose samples were loaded last (0 before any), for the host state.
    int getCurrentIndex() const { return currentIndex.load(); }
    LoadState getLoadState() const { return static_cast<LoadState> (loadState.load()); }
    // Sample buffers the engine holds or has queued and not yet given back.
    int getNumHeldBuffers() const;

private:
    void scanKits();
    int indexOf (const KitRecord& record) const;
    void releaseAllExternalData();

    patchrt::CoreObject& core;
    ListSender sendList;
    juce::Array<KitRecord> kits;
    std::atomic<int> currentIndex { 0 };
    std::atomic<int> loadState { idle };
    std::atomic<int> requestedIndex { -1 };
    // Keeps the releases of a kit change in the engine's queue ahead of the next kit's buffers.
    juce::CriticalSection handOverLock;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    std::unique_ptr<Worker> worker;
};
