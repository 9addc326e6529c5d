#pragma once

#include "processor/kits/kit_manager.h"

#include <cstdint>

// The "Kit loading worker" thread of a `KitManager`. It first scans the kit library; then every
// 10 ms (or at once when notified) it looks at the manager's load state: it loads a pending
// request (reading, decoding and handing the samples over, then sending the four kit lists) and,
// after a kit was released, frees the buffers the engine gave back and waits until it has given
// back every one before it lets the next kit load. It checks for a stop request
// between kit files of the scan, between samples and between chunks of a long sample, so
// stopping it always ends within the stop wait.
class KitManager::Worker : public juce::Thread {
public:
    // The framework kills a thread that has not ended within this wait; this one always has.
    static constexpr int stopTimeoutMs = 1000;

    explicit Worker(KitManager& owner);
    ~Worker() override;

    void run() override;

    int getNumHeldBuffers() const { return heldBuffers->load(); }

private:
    // Loads the kit at `index` into the engine and sends its lists; false when its file is gone
    // or the thread was asked to stop.
    bool loadKitSamples(int index);
    // Hands the sample in `file` to the engine under `id` and takes its size from `budgetLeft`;
    // false when nothing was handed over.
    bool loadSample(const juce::String& id, const juce::File& file, std::uint64_t& budgetLeft);
    void sendKitLists(const juce::Array<float>& groups, const juce::Array<float>& gains, const juce::Array<float>& pans,
                      const juce::Array<float>& pitches);

    KitManager& manager;
    // Shared with the release callbacks, which may outlive this thread object inside the engine.
    std::shared_ptr<std::atomic<int>> heldBuffers = std::make_shared<std::atomic<int>>(0);
};
