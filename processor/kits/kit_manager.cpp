#include "processor/kits/kit_manager.h"

#include "processor/data_folders.h"
#include "processor/kits/kit_file.h"
#include "processor/kits/kit_manager_worker.h"

KitManager::KitManager (patchrt::CoreObject& coreObject, ListSender listSender)
    : core (coreObject),
      sendList (std::move (listSender)),
      worker (std::make_unique<Worker> (*this))
{
    scanKits();
    worker->startThread();
}

KitManager::~KitManager()
{
    // Buffers the engine still holds stay with it: their release callbacks own them and free
    // them when the engine gives them back or is destroyed.
    worker->stopThread (Worker::stopTimeoutMs);
    worker.reset();
    listeners.clear();
    kits.clear();
}

void KitManager::scanKits()
{
    kits.clear();
    for (const auto& folder : listKitsFolder())
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        {
            const auto kitFile = KitFile::read (file);
            kits.add ({ kitFile.getProvider(), kitFile.getName(), file.getFullPathName() });
        }
    }
}

std::optional<KitRecord> KitManager::findKit (const juce::String& provider, const juce::String& kitName) const
{
    for (const auto& record : kits)
        if (record.provider == provider && record.getFile().getFileNameWithoutExtension() == kitName)
            return record;
    return std::nullopt;
}

KitRecord KitManager::getKit (int index) const
{
    return juce::isPositiveAndBelow (index, kits.size()) ? kits.getReference (index) : KitRecord {};
}

int KitManager::indexOf (const KitRecord& record) const
{
    for (int i = 0; i < kits.size(); ++i)
        if (kits.getReference (i).isSameRecord (record))
            return i;
    return -1;
}

void KitManager::loadKit (const KitRecord& record)
{
    int expected = loaded;
    if (loadState.compare_exchange_strong (expected, releasing))
        releaseAllExternalData();

    requestedIndex.store (indexOf (record));
    listeners.call ([&record] (Listener& listener) { listener.kitChanged (record); });
}

void KitManager::releaseAllExternalData()
{
    const juce::ScopedLock lock (handOverLock);
    const auto count = core.getNumExternalDataRefs();
    for (patchrt::Index i = 0; i < count; ++i)
        core.releaseExternalData (core.getExternalDataId (i));
}

juce::StringArray KitManager::readGroupNames (const KitRecord& record) const
{
    return KitFile::read (record.getFile()).getGroupNames();
}

void KitManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void KitManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

int KitManager::getNumHeldBuffers() const
{
    return worker->getNumHeldBuffers();
}
