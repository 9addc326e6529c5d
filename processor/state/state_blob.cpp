/*
 * Serialises the state tree as XML text for the host's blob and for preset files, and reads it
 * back, leaving every format check and bound to the tree_text functions it calls. A blob holds the
 * same bytes a preset file does.
 */
#include "processor/state/state_blob.h"

#include "processor/state/tree_text.h"

juce::MemoryBlock stateToBlob(const juce::ValueTree& state)
{
    const auto text = treeToXmlText(state);
    // The size comes from the UTF-8 byte count, so the block holds no terminating zero.
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

juce::ValueTree stateFromBlob(const juce::MemoryBlock& blob)
{
    return stateFromBlob(blob.getData(), blob.getSize());
}

juce::ValueTree stateFromBlob(const void* data, size_t size)
{
    return treeFromXmlBytes(data, size);
}

juce::ValueTree readStateFile(const juce::File& file)
{
    return readTreeFile(file);
}

bool writeStateFile(const juce::ValueTree& state, const juce::File& target)
{
    return writeTreeFile(state, target);
}

juce::File writeStateToPresetFile(const juce::ValueTree& state)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // The random hex name only seeds the choice; an existing name is made unique before anything
    // is written.
    const auto file = folder.getNonexistentChildFile(
        "temp_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()), ".preset", false);
    return writeTreeFile(state, file) ? file : juce::File();
}
