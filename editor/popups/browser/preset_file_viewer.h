#pragma once

#include <functional>

#include "editor/popups/browser/preset_viewer.h"

class PresetUiController;

// A preset browser column that stands for a folder: it lists the folder's folders and preset files
// (direct children only, sorted by full path ignoring case) when asked to select a path it does not
// hold, and opens the path of a clicked row through onOpen. A folder that vanished or cannot be read
// lists as empty.
// Message thread only.
class PresetFileViewer : public PresetViewer {
public:
    explicit PresetFileViewer(const PresetUiController& controller);

    // Selects the row of the path; lists the folder afresh first when no row holds it (always for
    // an empty path).
    void selectPath(const juce::File& path);

    void setFolder(const juce::File& newFolder) { folder = newFolder; }
    const juce::File& getFolder() const { return folder; }

    // The folder's direct children that the column shows, in order.
    static juce::Array<juce::File> listFolder(const juce::File& folder, const juce::String& extension);

    std::function<void(const juce::File&)> onOpen = [](const juce::File&) {};

private:
    const PresetUiController& controller;
    juce::File folder;
};
