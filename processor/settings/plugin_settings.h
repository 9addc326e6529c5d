#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The process-wide settings tree "SETTINGS", shared by every processor and editor through
// juce::SharedResourcePointer<PluginSettings>. Message thread.
//
// (Stand-in until the settings file lands: defaults only, nothing read or written.)
class PluginSettings
{
public:
    PluginSettings();

    juce::ValueTree& getTree() noexcept { return tree; }
    // The sample-to-note map, one entry per kit slot.
    juce::Array<float> getMidiNotes() const;

    static juce::File getSettingsFile();

private:
    juce::ValueTree tree;
};
