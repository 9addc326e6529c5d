/*
 * Fills a folder column of the preset browser from disk and passes row clicks outward. selectPath
 * lists the folder again through listFolder and rebuilds the rows only when the requested path has
 * no live row, then selects that path's row in the container. A click on a row hands the row's
 * path to onOpen.
 */
#include "editor/popups/browser/preset_file_viewer.h"

#include <algorithm>

#include "editor/popups/browser/preset_paths.h"
#include "processor/presets/preset_ui_controller.h"

PresetFileViewer::PresetFileViewer(const PresetUiController& presetController) : controller(presetController)
{
    onItemClicked = [this](PresetItem& item) {
        // Copies: opening the path may rebuild this column and delete the row.
        const auto open = onOpen;
        const auto path = item.getPath();
        open(path);
    };
}

juce::Array<juce::File> PresetFileViewer::listFolder(const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> listed;
    if (!folder.isDirectory())
        return listed;
    // Only direct children are visited. Folders always pass. A file passes only when the text from
    // its last dot on equals the extension, compared case-sensitively, so the extension must carry
    // its leading dot: "Bass.preset" passes for ".preset", and "Bass" never passes.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories)) {
        const auto& file = entry.getFile();
        const auto name = file.getFileName();
        const int dot = name.lastIndexOfChar('.');
        if (entry.isDirectory() || (dot >= 0 && name.substring(dot) == extension))
            listed.add(file);
    }
    // Folders and files share one case-insensitive order by full path, so folders are not grouped
    // first.
    std::sort(listed.begin(), listed.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0;
    });
    return listed;
}

void PresetFileViewer::selectPath(const juce::File& path)
{
    // A row whose file has gone since the listing sends the column back to the disk.
    const bool held = path != juce::File() && findItem(path) != nullptr && path.exists();
    // Listing again drops the row of a file that has vanished, so the lookup below finds no row
    // for it and nothing is selected.
    if (!held) {
        entries = listFolder(folder, controller.getExtension());
        rebuildItems();
    }
    // An empty path always selects no row, even after the folder has been listed again.
    getContainer().setSelectedItem(path != juce::File() ? findItem(path) : nullptr, false);
}
