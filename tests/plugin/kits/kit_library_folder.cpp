/*
 * Helpers that build a kit library on disk. kitXml writes the text of a kit, writeWav writes float
 * WAV files, and KitLibraryFolder points both shell folders into a fresh temporary tree for as
 * long as it lives. As a result, code that resolves those folders sees only what a test has
 * written. writeKit combines these, filling each sample file with one constant value, so a test
 * can tell which kit and slot a loaded buffer came from. slotIds and samplesForSlots describe the
 * 28 slots in patch order.
 */
#include "tests/plugin/kits/kit_library_folder.h"

#include "platform/shell_folders.h"

#include <gtest/gtest.h>

namespace tromvelix::test {
juce::String kitXml(const juce::String& provider, const juce::String& name, const std::vector<KitSampleEntry>& samples,
                    const juce::StringArray& groupNames)
{
    juce::XmlElement root("KIT");
    root.setAttribute("provider", provider);
    root.setAttribute("name", name);
    auto* samplesElement = root.createNewChildElement("SAMPLES");
    for (const auto& entry : samples) {
        auto* sample = samplesElement->createNewChildElement("SAMPLE");
        sample->setAttribute("id", entry.id);
        // Each pair holds an attribute name and a pointer into the entry, so only the values that
        // are set get written, always in the order group, gain, pan, pitch.
        const std::pair<const char*, const std::optional<juce::String>*> numbers[] = {
            {"group", &entry.group}, {"gain", &entry.gain}, {"pan", &entry.pan}, {"pitch", &entry.pitch}};
        for (const auto& [key, value] : numbers)
            if (value->has_value())
                sample->setAttribute(key, **value);
    }
    auto* groups = root.createNewChildElement("GROUPS");
    for (int i = 0; i < groupNames.size(); ++i) {
        auto* group = groups->createNewChildElement("GROUP");
        // Group ids start at 1: the name at position n gets id n + 1.
        group->setAttribute("id", i + 1);
        group->setAttribute("name", groupNames[i]);
    }
    return root.toString();
}

void writeWav(const juce::File& file, int channels, int frames, double sampleRate,
              const std::function<float(int, int)>& valueAt)
{
    file.getParentDirectory().createDirectory();
    // Deleted first so that the new FileOutputStream, which opens an existing file at its end,
    // writes no bytes after old content.
    file.deleteFile();
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            buffer.setSample(c, f, valueAt(f, c));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        new juce::FileOutputStream(file), sampleRate, static_cast<unsigned int>(channels), 32, {}, 0));
    // An ASSERT in a void helper returns only from writeWav, not from the calling test.
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, frames));
}

KitLibraryFolder::KitLibraryFolder()
{
    // createTempFile gives a unique name that does not exist yet; it is then made a directory
    // holding the user and common folders.
    root = juce::File::createTempFile("kit-library");
    root.createDirectory();
    root.getChildFile("user").createDirectory();
    root.getChildFile("common").createDirectory();
    overrideShellFoldersForTests(root.getChildFile("user"), root.getChildFile("common"));
}

KitLibraryFolder::~KitLibraryFolder()
{
    // The overrides are cleared before the tree is deleted, so no folder lookup resolves into a
    // removed directory.
    clearShellFolderOverridesForTests();
    root.deleteRecursively();
}

juce::File KitLibraryFolder::getKitsFolder() const
{
    return root.getChildFile("common/Glorvantide/Tromvelix/Kits");
}

juce::File KitLibraryFolder::writeKitFile(const juce::String& folder, const juce::String& stem,
                                          const juce::String& text) const
{
    const auto file = getKitsFolder().getChildFile(folder).getChildFile(stem + ".xml");
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text);
    return file;
}

juce::File KitLibraryFolder::writeKit(const juce::String& folder, const juce::String& stem,
                                      const juce::String& provider, const std::vector<KitSampleEntry>& samples,
                                      float marker, int frames) const
{
    const auto file = writeKitFile(folder, stem, kitXml(provider, stem, samples));
    for (const auto& entry : samples) {
        // For marker 2 and TRIG_03L (slot 2), every value is 2.02. An id missing from slotIds
        // gives indexOf -1, so the value is marker - 0.01.
        const float value = marker + static_cast<float>(slotIds().indexOf(entry.id)) / 100.0f;
        writeWav(file.getSiblingFile(stem).getChildFile(entry.id + ".wav"), 2, frames, 48000.0,
                 [value](int, int) { return value; });
    }
    return file;
}

const juce::StringArray& slotIds()
{
    static const juce::StringArray ids{"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L",
                                       "TRIG_07L", "TRIG_08L", "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R",
                                       "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R", "SHAKEA_L", "SHAKEA_R",
                                       "SHAKEB_L", "SHAKEB_R", "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4",
                                       "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"};
    return ids;
}

std::vector<KitSampleEntry> samplesForSlots(const std::vector<int>& slots)
{
    std::vector<KitSampleEntry> samples;
    for (const int slot : slots)
        samples.push_back({slotIds()[slot], juce::String(slot % 8 + 1), juce::String(-slot),
                           juce::String((slot - 14) / 14.0), juce::String((slot % 5) - 2)});
    return samples;
}

std::vector<int> allSlots()
{
    std::vector<int> slots(28);
    for (int i = 0; i < 28; ++i)
        slots[static_cast<size_t>(i)] = i;
    return slots;
}
} // namespace tromvelix::test
