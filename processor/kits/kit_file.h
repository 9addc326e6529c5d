#pragma once

#include "processor/kits/kit_sample_values.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The content of one kit file: its provider and display name, the values of each sample and the
// group names. The file's XML becomes a value tree through the plug-in's one bounded reader
// (with its rules for hand-written files); text that does not parse, or that the reader refuses,
// gives an empty one, which reads as a kit with no provider, no name, no samples and no groups. Children of "SAMPLES"
// and "GROUPS" are found by their "id", whatever their element names. Kit files come from
// users: nothing here trusts their content. Any thread; each object is used by one thread.
class KitFile {
public:
    static KitFile parse(const juce::String& xmlText);
    // The raw bytes of a kit file: UTF-8, or UTF-16 with its byte-order mark.
    static KitFile parse(const void* bytes, size_t size);
    // A file that cannot be read parses as empty text.
    static KitFile read(const juce::File& file);

    juce::String getProvider() const;
    juce::String getName() const;

    // The values of the "SAMPLE" whose "id" equals `sampleId` exactly, or nothing when the kit
    // has none. Each absent number counts as 1.
    std::optional<KitSampleValues> findSample(const juce::String& sampleId) const;

    // The group names by group number: a "GROUP" with "id" n lands at position n - 1 when that
    // position exists already, else at the end; ids below 1 are ignored.
    juce::StringArray getGroupNames() const;

private:
    explicit KitFile(juce::ValueTree content) : tree(std::move(content)) {}

    juce::ValueTree tree;
};
