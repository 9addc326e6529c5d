#pragma once

#include "editor/popups/browser/preset_browser.h"
#include "editor/popups/frame/window.h"

// Pop-up "Select Preset": the preset browser on a window frame; its "cancel" and "confirm" close
// the window.
// Message thread only.
class WindowPresetBrowser : public Window {
public:
    explicit WindowPresetBrowser(WindowManager& manager);

    void resized() override;
    PresetBrowser& getBrowser() { return browser; }

private:
    PresetBrowser browser;
};
