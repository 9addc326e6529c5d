/*
 * Drives the core object the way a host would. The constructor prepares it for 64-frame blocks at
 * 48 kHz and may start a thread that processes blocks in a loop. The test thread parks that loop,
 * counts blocks or reads slots through one mutex and one condition variable. The loop and
 * whileParked hand off through parkRequested and inBlock, so a parked step never overlaps a block.
 * List senders record each list and then forward it to the core, and settle polls the manager
 * before waiting for blocks.
 */
#include "tests/plugin/kits/kit_engine_rig.h"

#include "runtime/lists/listbase.h"
#include "tests/support/event_patience.h"

#include <chrono>

namespace tromvelix::test {
namespace {
constexpr int kBlockSize = 64;
constexpr double kSampleRate = 48000.0;
} // namespace

KitEngineRig::KitEngineRig(bool startAudio)
{
    // The core is prepared before the audio thread starts, so the first block already runs on a
    // prepared core.
    core.prepareToProcess(kSampleRate, kBlockSize);
    if (startAudio)
        audio = std::thread([this] { audioLoop(); });
}

KitEngineRig::~KitEngineRig()
{
    // Joins the audio thread while the core and mutex still exist, so the loop never touches
    // destroyed members.
    stopAudio();
}

void KitEngineRig::stopAudio()
{
    {
        const std::lock_guard<std::mutex> lock(audioMutex);
        // Set under the lock so the audio loop and any processBlocks waiter see it when woken;
        // both give up waiting on quit.
        quit = true;
    }
    audioChanged.notify_all();
    // Not joinable when the rig was built without audio or stopAudio has already run, so a second
    // call only sets quit again.
    if (audio.joinable())
        audio.join();
}

void KitEngineRig::audioLoop()
{
    // Two zeroed buffers serve as the output channels; the input count passed is 0, and midiIn
    // stays empty for every block.
    float left[kBlockSize] = {}, right[kBlockSize] = {};
    float* channels[] = {left, right};
    std::vector<patchrt::MidiEvent> midiIn, midiOut;
    midiOut.reserve(256);

    for (;;) {
        {
            std::unique_lock<std::mutex> lock(audioMutex);
            // Holds the loop here while a park is requested, and quit takes precedence over a
            // pending park.
            audioChanged.wait(lock, [this] { return quit || !parkRequested; });
            if (quit)
                return;
            // Set before the lock is released, so a whileParked waiting for !inBlock cannot run
            // its step during this block.
            inBlock = true;
        }
        midiOut.clear();
        core.process(channels, 0, channels, 2, kBlockSize, &midiIn, &midiOut);
        {
            const std::lock_guard<std::mutex> lock(audioMutex);
            inBlock = false;
            // blocksDone only grows and only under the lock, which the target in processBlocks
            // relies on.
            ++blocksDone;
        }
        audioChanged.notify_all();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

KitManager::ListSender KitEngineRig::listSender()
{
    // Each list is kept under listsMutex, then copied value by value into a patch list and sent to
    // the core.
    return [this](patchrt::MessageTag tag, const juce::Array<float>& values) {
        {
            const std::lock_guard<std::mutex> lock(listsMutex);
            sentLists.push_back({tag, values});
        }
        auto payload = std::make_unique<patchrt::list>();
        for (const float value : values)
            payload->push(value);
        core.sendMessage(tag, std::move(payload), 0);
    };
}

std::vector<KitEngineRig::SentList> KitEngineRig::getSentLists()
{
    const std::lock_guard<std::mutex> lock(listsMutex);
    // A copy, so the caller can read it without holding listsMutex.
    return sentLists;
}

void KitEngineRig::whileParked(const std::function<void()>& step)
{
    {
        std::unique_lock<std::mutex> lock(audioMutex);
        // Setting this first keeps the loop from starting a new block, and the wait lets a block
        // already in progress finish. The step runs with audioMutex held, so it must not call
        // whileParked or processBlocks.
        parkRequested = true;
        audioChanged.wait(lock, [this] { return !inBlock; });
        step();
        parkRequested = false;
    }
    audioChanged.notify_all();
}

void KitEngineRig::processBlocks(int count)
{
    std::unique_lock<std::mutex> lock(audioMutex);
    // Counted from the blocks done at the call: with blocksDone at 10 and count 3, it returns once
    // 13 blocks are done.
    const auto target = blocksDone + count;
    audioChanged.wait(lock, [&] { return blocksDone >= target || quit; });
}

void KitEngineRig::settle(const KitManager& manager)
{
    eventually([&] { return manager.getLoadState() == KitManager::loaded && !manager.isRequestPending(); });
    processBlocks(3);
    // What those blocks unbound goes back to the worker's buffers now, as the message thread's
    // drain would hand it back.
    core.getEngine().collectDeferredReleases();
}

KitEngineRig::Slot KitEngineRig::readSlot(int slot)
{
    Slot result;
    whileParked([&] {
        // Kit slot s is the patch's data reference s + 2.
        const auto* ref = core.getEngine().getPatcher()->getDataRef(slot + 2);
        result.name = ref->getName();
        // An empty slot keeps its name, but its channels and rate stay 0 and its data stays empty.
        if (ref->getData() == nullptr)
            return;
        result.channels = ref->getType().channels;
        result.sampleRate = ref->getType().samplerate;
        const auto* values = reinterpret_cast<const float*>(ref->getData());
        // The byte size divided by sizeof(float): 512 bytes give 128 values.
        result.data.assign(values, values + ref->getSizeInBytes() / sizeof(float));
    });
    return result;
}

bool KitEngineRig::eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(eventPatienceMs);
    // The condition is checked before the deadline, so one that already holds returns at once.
    // Polling runs every 2 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace tromvelix::test
