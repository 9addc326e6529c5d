#include "processor/settings/plugin_settings.h"

#include "processor/constants/ids.h"
#include "processor/constants/sample_buffer_ids.h"
#include "processor/data_folders.h"

PluginSettings::PluginSettings() : tree (Ids::SETTINGS) {}

juce::Array<float> PluginSettings::getMidiNotes() const
{
    juce::Array<float> notes;
    for (int slot = 0; slot < sampleBufferIds.size(); ++slot)
        notes.add ((float) slot);
    return notes;
}

juce::File PluginSettings::getSettingsFile()
{
    const auto folder = getUserDataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings.xml");
}
