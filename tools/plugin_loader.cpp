/*
 * Loads a plug-in binary: picks the VST3 or the VST format from the file extension, asks that
 * format which plug-in types the file holds, and instantiates the first one at the given rate and
 * block size.
 */
#include "tools/plugin_loader.h"

LoadedPlugin loadPlugin(const juce::File& path, double sampleRate, int blockSize, juce::String& error)
{
    LoadedPlugin loaded;

    std::unique_ptr<juce::AudioPluginFormat> format;
    if (path.hasFileExtension(".vst3"))
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    if (!path.exists()) {
        error = "no such file: " + path.getFullPathName();
        return loaded;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile(found, path.getFullPathName());
    if (found.isEmpty()) {
        error = format->getName() + " found no plug-in in " + path.getFullPathName();
        return loaded;
    }

    // A binary may report several types, and only the first is used. The description is kept even
    // when instantiation fails.
    loaded.description = *found.getFirst();
    loaded.instance = format->createInstanceFromDescription(loaded.description, sampleRate, blockSize, error);
    if (loaded.instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated";
    return loaded;
}
