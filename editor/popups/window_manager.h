#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/frame/window.h"

class PresetUiController;

// Shows at most one pop-up window at a time on the editor's pop-up layer and owns it. Every show
// builds a fresh window, so nothing of a closed one survives. The windows reach the preset
// controller and the system's web browser through it.
// Message thread only.
class WindowManager {
public:
    enum Kind { none = 0, presetBrowser = 1, presetSave = 2, presetOverwrite = 3, settings = 4, credits = 5 };

    // Opens a web page; the default asks the system's browser (never through a shell).
    using WebPageOpener = std::function<void(const juce::URL&)>;

    WindowManager(PresetUiController& controller, juce::Component& layer);
    ~WindowManager();

    // Closes the window shown (if any) and shows a new one of the kind; kind 0, or a kind outside
    // 0 to 5, shows none.
    void show(int kind);

    Window* getCurrentWindow() const { return current.get(); }
    PresetUiController& getController() const { return controller; }

    void openWebPage(const juce::URL& url) const;
    void setWebPageOpener(WebPageOpener opener);

private:
    std::unique_ptr<Window> makeWindow(int kind);

    PresetUiController& controller;
    juce::Component& layer;
    std::unique_ptr<Window> current;
    WebPageOpener webPageOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowManager)
};
