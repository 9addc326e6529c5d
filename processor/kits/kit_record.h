#pragma once

#include <juce_core/juce_core.h>

// One kit file of the kit library: its maker, its display name and the full path of its XML file.
// A kit is named by its provider and its file's name without extension; the display name is only
// shown. A plain value, copied freely between threads.
struct KitRecord {
    juce::String provider;
    juce::String name;
    juce::String file;

    // Only a full path names a kit file; anything else names no file rather than one relative to
    // wherever the host happens to run.
    juce::File getFile() const { return juce::File::isAbsolutePath(file) ? juce::File(file) : juce::File(); }

    // Provider and name compare exactly; the path ignores letter case, as file paths do on the
    // platforms the plug-in ships for.
    bool isSameRecord(const KitRecord& other) const
    {
        return provider == other.provider && name == other.name && file.equalsIgnoreCase(other.file);
    }
};
