#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <optional>
#include <vector>

namespace tromvelix::test {
// One "SAMPLE" of a kit file; a value left empty is not written.
struct KitSampleEntry {
    juce::String id;
    std::optional<juce::String> group, gain, pan, pitch;
};

// The text of a kit file with these samples and these group names (group n + 1 at position n).
juce::String kitXml(const juce::String& provider, const juce::String& name, const std::vector<KitSampleEntry>& samples,
                    const juce::StringArray& groupNames = {});

// Writes a WAV file (32-bit float) whose sample (frame, channel) is `valueAt (frame, channel)`.
void writeWav(const juce::File& file, int channels, int frames, double sampleRate,
              const std::function<float(int, int)>& valueAt);

// A kit library of its own for one test: both shell folders point into a fresh temporary folder
// until the object is destroyed.
class KitLibraryFolder {
public:
    KitLibraryFolder();
    ~KitLibraryFolder();

    juce::File getKitsFolder() const;
    // Writes "Kits/<folder>/<stem>.xml" and returns it.
    juce::File writeKitFile(const juce::String& folder, const juce::String& stem, const juce::String& text) const;
    // Writes a kit file and, for each sample, "<stem>/<id>.wav" with `frames` frames of stereo at
    // 48 kHz whose every value is `marker` + slot / 100 (slot: the id's position in the patch).
    juce::File writeKit(const juce::String& folder, const juce::String& stem, const juce::String& provider,
                        const std::vector<KitSampleEntry>& samples, float marker, int frames = 64) const;

private:
    juce::File root;
};

// The 28 sample-buffer ids in slot order.
const juce::StringArray& slotIds();
// Samples for the given slots with group = slot % 8 + 1 and gain, pan and pitch derived from the
// slot, every value inside the patch's ranges.
std::vector<KitSampleEntry> samplesForSlots(const std::vector<int>& slots);
std::vector<int> allSlots();
} // namespace tromvelix::test
