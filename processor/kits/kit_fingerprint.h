#pragma once

#include "processor/kits/kit_record.h"

#include <vector>

// What the files of one kit look like on disk right now: the kit file and the sample file of
// every kit slot, each by whether it exists, its size and its modification time. Two equal
// fingerprints of one kit mean that loading it again would read the same files, so a kit that is
// loaded and unchanged need not be loaded again. Any thread; a plain value.
class KitFingerprint {
public:
    static KitFingerprint of(const KitRecord& record);

    bool operator==(const KitFingerprint& other) const { return files == other.files; }
    bool operator!=(const KitFingerprint& other) const { return !(*this == other); }

private:
    struct FileState {
        bool exists = false;
        juce::int64 size = 0;
        juce::int64 modified = 0;

        bool operator==(const FileState& other) const
        {
            return exists == other.exists && size == other.size && modified == other.modified;
        }
    };

    static FileState stateOf(const juce::File& file);

    std::vector<FileState> files;
};
