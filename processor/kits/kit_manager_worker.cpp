#include "processor/kits/kit_manager_worker.h"

#include "processor/constants/ids.h"
#include "processor/constants/sample_buffer_ids.h"
#include "processor/kits/kit_file.h"
#include "processor/kits/kit_sample_buffer.h"
#include "processor/kits/kit_sample_values.h"

namespace {
constexpr int kPollIntervalMs = 10;

patchrt::MessageTag tagOf(const juce::Identifier& inport)
{
    return patchrt::messageTagHash(inport.toString().toRawUTF8());
}
} // namespace

KitManager::Worker::Worker(KitManager& owner) : juce::Thread("Kit loading worker"), manager(owner)
{
}

KitManager::Worker::~Worker()
{
    stopThread(stopTimeoutMs);
}

void KitManager::Worker::run()
{
    // The library is read here rather than while the host builds the instance.
    if (!manager.ensureScanned([this] { return threadShouldExit(); }))
        return;

    while (!threadShouldExit()) {
        int state = manager.loadState.load();
        const int requested = manager.requestedIndex.load();

        // The step into loading is taken only from the state just seen, so a request that
        // releases the loaded kit at the same moment wins and its releases come first.
        if ((state == idle || state == loaded) && requested >= 0 &&
            manager.loadState.compare_exchange_strong(state, loading)) {
            // The files as they are before the read: a file changed while it was read makes the
            // next request for this kit load it again.
            manager.rememberLoadedKit(-1, std::nullopt);
            auto fingerprint = KitFingerprint::of(manager.getKit(requested));
            if (loadKitSamples(requested)) {
                manager.currentIndex.store(requested);
                manager.rememberLoadedKit(requested, std::move(fingerprint));
            }

            int stillRequested = requested;
            manager.requestedIndex.compare_exchange_strong(stillRequested, -1);
            manager.loadState.store(loaded);
        } else if (state == releasing) {
            // The buffers the engine let go of are freed here, off the audio thread (the message
            // thread's drain may have freed them already).
            manager.core.getEngine().collectDeferredReleases();
            // Under the lock, every release of the request is in the engine's queue already.
            const juce::ScopedLock lock(manager.handOverLock);
            int releasingState = releasing;
            if (heldBuffers->load() == 0)
                manager.loadState.compare_exchange_strong(releasingState, idle);
        }

        wait(kPollIntervalMs);
    }
}

bool KitManager::Worker::loadKitSamples(int index)
{
    const auto kitFile = manager.getKit(index).getFile();
    if (!kitFile.existsAsFile())
        return false;

    const auto sampleFolder = kitFile.getParentDirectory().getChildFile(kitFile.getFileNameWithoutExtension());
    const auto kit = KitFile::read(kitFile);

    // One entry per kit slot, so that every value sits at its own slot whichever samples the kit
    // lacks. The slots are the engine's data references in its order.
    auto& core = manager.core;
    const auto numIds = sampleBufferIds.size();
    const auto none = KitSampleValues::neutral();
    juce::Array<float> groups, gains, pans, pitches;
    groups.insertMultiple(0, none.group, numIds);
    gains.insertMultiple(0, none.gain, numIds);
    pans.insertMultiple(0, none.pan, numIds);
    pitches.insertMultiple(0, none.pitch, numIds);
    auto budgetLeft = getKitBudgetBytes();

    for (int slot = 0; slot < numIds; ++slot) {
        if (threadShouldExit())
            return false;

        const auto& id = sampleBufferIds[slot];
        const auto values = kit.findSample(id);
        const auto file = sampleFolder.getChildFile(id + ".wav");

        bool handedOver = false;
        if (values.has_value() && file.existsAsFile()) {
            handedOver = loadSample(id, file, budgetLeft);
            groups.set(slot, values->group);
            gains.set(slot, values->gain);
            pans.set(slot, values->pan);
            pitches.set(slot, values->pitch);
        }

        // A slot this kit does not fill must not keep the sample of a kit loaded before it.
        if (!handedOver)
            core.releaseExternalData(id.toRawUTF8());
    }

    if (threadShouldExit())
        return false;

    sendKitLists(groups, gains, pans, pitches);
    return true;
}

bool KitManager::Worker::loadSample(const juce::String& id, const juce::File& file, std::uint64_t& budgetLeft)
{
    auto read = KitSampleBuffer::read(
        file, [this] { return threadShouldExit(); }, budgetLeft);
    if (read.status == WavSampleReader::Status::overBudget)
        juce::Logger::writeToLog("Kit sample left out, the kit's samples would take more than " +
                                 juce::String(getKitBudgetBytes() / (1024 * 1024)) + " MiB: " + file.getFullPathName());
    auto sample = std::move(read.sample);
    if (sample == nullptr)
        return false;

    sample->holdIn(heldBuffers);
    const patchrt::DataType type{patchrt::DataType::Float32AudioBuffer,
                                 static_cast<std::uint64_t>(sample->getNumChannels()), sample->getSampleRate()};
    char* const data = sample->getData();
    const auto size = sample->getSizeInBytes();

    // The callback owns the block from here on: the engine gives it back through the callback,
    // or destroys the callback with itself, and either frees the block.
    std::shared_ptr<KitSampleBuffer> owner(std::move(sample));
    const bool handedOver = manager.core.setExternalData(id.toRawUTF8(), data, size, type,
                                                         [owner](const char*, char*) { owner->giveBack(); });
    if (handedOver)
        budgetLeft -= size;
    return handedOver;
}

void KitManager::Worker::sendKitLists(const juce::Array<float>& groups, const juce::Array<float>& gains,
                                      const juce::Array<float>& pans, const juce::Array<float>& pitches)
{
    if (!manager.sendList)
        return;
    manager.sendList(tagOf(Ids::kitGroups), groups);
    manager.sendList(tagOf(Ids::kitGains), gains);
    manager.sendList(tagOf(Ids::kitPans), pans);
    manager.sendList(tagOf(Ids::kitPitches), pitches);
}
