#pragma once

#include "processor/kits/kit_manager.h"

#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tromvelix::test {
// The engine as the processor holds it: the core object with the main patch, prepared at
// 48 kHz, with a thread of its own that plays the host's audio thread and processes 64-frame
// blocks until it is destroyed. The kit lists a manager sends are recorded and forwarded to the
// patch. Everything that reads the engine's data references parks the audio thread first.
class KitEngineRig {
public:
    struct SentList {
        patchrt::MessageTag tag;
        juce::Array<float> values;
    };

    // What one kit slot of the patch holds.
    struct Slot {
        juce::String name;
        std::uint64_t channels = 0;
        double sampleRate = 0;
        std::vector<float> data;
    };

    explicit KitEngineRig(bool startAudio = true);
    ~KitEngineRig();

    patchrt::CoreObject& getCore() { return core; }
    KitManager::ListSender listSender();
    std::vector<SentList> getSentLists();

    // Runs `step` while the audio thread waits between two blocks.
    void whileParked(const std::function<void()>& step);
    // Waits until the audio thread has processed `count` more blocks.
    void processBlocks(int count);
    // Waits until the worker has loaded what was asked for and the engine has applied it, then
    // takes back what the engine let go of.
    void settle(const KitManager& manager);
    Slot readSlot(int slot);
    void stopAudio();

    // Tries `condition` until it holds or the patience for an event has passed.
    static bool eventually(const std::function<bool()>& condition);

private:
    struct NoHandler : patchrt::EventHandler {
        void eventsAvailable() override {}
    };

    void audioLoop();

    NoHandler handler;
    patchrt::CoreObject core{&handler};

    std::mutex listsMutex;
    std::vector<SentList> sentLists;

    std::mutex audioMutex;
    std::condition_variable audioChanged;
    bool parkRequested = false;
    bool inBlock = false;
    bool quit = false;
    long long blocksDone = 0;
    std::thread audio;
};
} // namespace tromvelix::test
