#include "processor/kits/kit_manager.h"

#include "processor/data_folders.h"
#include "processor/kits/kit_file.h"
#include "processor/kits/kit_manager_worker.h"

#include <chrono>
#include <thread>
#include <utility>

KitManager::KitManager(patchrt::CoreObject& coreObject, ListSender listSender)
    : core(coreObject),
      sendList(std::move(listSender)),
      worker(std::make_unique<Worker>(*this))
{
    worker->startThread();
}

KitManager::~KitManager()
{
    // Buffers the engine still holds stay with it: their release callbacks own them and free
    // them when the engine gives them back or is destroyed.
    worker->stopThread(Worker::stopTimeoutMs);
    worker.reset();
    listeners.clear();
    kits.clear();
}

bool KitManager::ensureScanned(const std::function<bool()>& shouldStop)
{
    if (scanned.load())
        return true;

    // Recursive: a listener told of a request resolved at the end of the scan may look kits up.
    const std::lock_guard<std::recursive_mutex> scanning(scanLock);
    if (scanned.load() || listPublished)
        return true;

    juce::Array<KitRecord> found;
    for (const auto& folder : listKitsFolder()) {
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml")) {
            if (shouldStop != nullptr && shouldStop())
                return false;
            const auto kitFile = KitFile::read(file);
            found.add({kitFile.getProvider(), kitFile.getName(), file.getFullPathName()});
        }
    }
    kits.swapWith(found);
    listPublished = true;

    // Requests by name made before the list existed resolve now, in order, before the list
    // counts as read: every request and lookup made after it comes after them.
    const std::lock_guard<std::mutex> requesting(requestLock);
    for (const auto& waiting : std::exchange(waitingForScan, {}))
        if (const auto record = findRecord(waiting.provider, waiting.kitName))
            loadScannedKit(*record);
    scanned.store(true);
    return true;
}

std::optional<KitRecord> KitManager::findKit(const juce::String& provider, const juce::String& kitName)
{
    ensureScanned();
    return findRecord(provider, kitName);
}

std::optional<KitRecord> KitManager::findRecord(const juce::String& provider, const juce::String& kitName) const
{
    for (const auto& record : kits)
        if (record.provider == provider && record.getFile().getFileNameWithoutExtension() == kitName)
            return record;
    return std::nullopt;
}

KitRecord KitManager::getKit(int index)
{
    ensureScanned();
    return juce::isPositiveAndBelow(index, kits.size()) ? kits.getReference(index) : KitRecord{};
}

int KitManager::getNumKits()
{
    ensureScanned();
    return kits.size();
}

int KitManager::indexOf(const KitRecord& record) const
{
    for (int i = 0; i < kits.size(); ++i)
        if (kits.getReference(i).isSameRecord(record))
            return i;
    return -1;
}

void KitManager::loadKit(const KitRecord& record)
{
    ensureScanned();
    loadScannedKit(record);
}

void KitManager::loadScannedKit(const KitRecord& record)
{
    const auto index = indexOf(record);
    if (index >= 0 && isLoadedAndUnchanged(index)) {
        listeners.call([&record](Listener& listener) { listener.kitChanged(record); });
        return;
    }

    int expected = loaded;
    if (loadState.compare_exchange_strong(expected, releasing)) {
        rememberLoadedKit(-1, std::nullopt);
        releaseAllExternalData();
    }

    requestedIndex.store(index);
    listeners.call([&record](Listener& listener) { listener.kitChanged(record); });
}

bool KitManager::isLoadedAndUnchanged(int index) const
{
    // Only a kit that is loaded whole with nothing else asked for: any other state either changes
    // the samples soon or has released them already.
    if (loadState.load() != loaded || requestedIndex.load() >= 0 || currentIndex.load() != index)
        return false;

    std::optional<KitFingerprint> then;
    {
        const std::lock_guard<std::mutex> lock(loadedLock);
        if (loadedKitIndex != index)
            return false;
        then = loadedFingerprint;
    }
    return then.has_value() && *then == KitFingerprint::of(kits.getReference(index));
}

void KitManager::rememberLoadedKit(int index, std::optional<KitFingerprint> fingerprint)
{
    const std::lock_guard<std::mutex> lock(loadedLock);
    loadedKitIndex = index;
    loadedFingerprint = std::move(fingerprint);
}

bool KitManager::requestKit(const juce::String& provider, const juce::String& kitName)
{
    if (kitName.isEmpty())
        return false;

    const KitName name{provider, kitName};
    const std::lock_guard<std::mutex> lock(requestLock);
    requestedByName = name;
    if (!scanned.load()) {
        waitingForScan.push_back(name);
        worker->notify();
        return false;
    }
    const auto found = findRecord(provider, kitName);
    if (found)
        loadScannedKit(*found);
    return found.has_value();
}

std::optional<KitManager::KitName> KitManager::getRequestedKit() const
{
    const std::lock_guard<std::mutex> lock(requestLock);
    return requestedByName;
}

bool KitManager::waitForHandOver(int timeoutMs)
{
    const auto handedOver = [this] {
        const auto state = loadState.load();
        bool waiting = false;
        {
            const std::lock_guard<std::mutex> lock(requestLock);
            waiting = !waitingForScan.empty();
        }
        return !waiting && requestedIndex.load() < 0 && (state == idle || state == loaded);
    };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!handedOver()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A kit being released waits for the engine to give its buffers back, which a block
        // would have started; nothing renders meanwhile, so the engine takes them here.
        core.getEngine().applyPendingExternalData();
        worker->notify();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void KitManager::releaseAllExternalData()
{
    const juce::ScopedLock lock(handOverLock);
    const auto count = core.getNumExternalDataRefs();
    for (patchrt::Index i = 0; i < count; ++i)
        core.releaseExternalData(core.getExternalDataId(i));
}

juce::StringArray KitManager::readGroupNames(const KitRecord& record) const
{
    return KitFile::read(record.getFile()).getGroupNames();
}

void KitManager::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void KitManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

int KitManager::getNumHeldBuffers() const
{
    return worker->getNumHeldBuffers();
}
