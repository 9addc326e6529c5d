#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/browser/preset_file_viewer.h"
#include "editor/popups/browser/preset_path.h"
#include "editor/popups/frame/window_button.h"

class PresetUiController;

// The preset browser: a path line, "up", and two folder columns, the left one for a folder and the
// right one for the folder (or file) selected in it, starting from the factory and user preset
// roots. A click on a preset loads it at once, a click on a folder opens it (and leaves no preset
// current). It snapshots the plug-in's state when built; "cancel" goes back to it, "confirm" keeps
// what was loaded; both then call onClose.
// Message thread only.
class PresetBrowser : public juce::Component {
public:
    static constexpr int numColumns = 2;

    explicit PresetBrowser(PresetUiController& controller);
    ~PresetBrowser() override;

    // Shows the path in the path line and the columns; with load, also selects it in the controller.
    void showPath(const juce::File& path, bool load);
    void goUp();

    void resized() override;

    PresetPath& getPathLine() { return pathLine; }
    PresetFileViewer& getColumn(int index) { return *columns[static_cast<size_t>(index)]; }
    WindowButton& getUpButton() { return up; }
    WindowButton& getCancelButton() { return cancel; }
    WindowButton& getConfirmButton() { return confirm; }

    std::function<void()> onClose = [] {};

private:
    bool isRoot(const juce::File& folder) const;
    void showRootsInFirstColumn();

    PresetUiController& controller;
    PresetPath pathLine;
    WindowButton up{"up"};
    WindowButton cancel{"cancel"};
    WindowButton confirm{"confirm"};
    std::vector<std::unique_ptr<PresetFileViewer>> columns;
};
