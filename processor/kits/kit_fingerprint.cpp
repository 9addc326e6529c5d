/*
 * Snapshots the kit file and one .wav file per sample id in sampleBufferIds order, so equality
 * compares the same files position by position.
 */
#include "processor/kits/kit_fingerprint.h"

#include "processor/constants/sample_buffer_ids.h"

KitFingerprint KitFingerprint::of(const KitRecord& record)
{
    KitFingerprint print;
    const auto kitFile = record.getFile();
    // Reserves one entry for the kit file plus one per sample id.
    print.files.reserve(static_cast<size_t>(sampleBufferIds.size()) + 1);
    print.files.push_back(stateOf(kitFile));

    // The sample folder as the worker finds it: beside the kit file, named like it.
    const auto sampleFolder = kitFile.getParentDirectory().getChildFile(kitFile.getFileNameWithoutExtension());
    for (const auto& id : sampleBufferIds)
        print.files.push_back(stateOf(sampleFolder.getChildFile(id + ".wav")));
    return print;
}

KitFingerprint::FileState KitFingerprint::stateOf(const juce::File& file)
{
    FileState state;
    state.exists = file.existsAsFile();
    // A missing file keeps size and time at zero, so two missing files compare equal.
    if (state.exists) {
        state.size = file.getSize();
        state.modified = file.getLastModificationTime().toMilliseconds();
    }
    return state;
}
