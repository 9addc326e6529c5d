#include "editor/popups/browser/window_preset_browser.h"

#include "editor/popups/window_manager.h"

// Fills the window frame with the preset browser; the browser's close asks the manager to show no
// window.
WindowPresetBrowser::WindowPresetBrowser(WindowManager& owner)
    : Window(owner, "Select Preset"),
      browser(owner.getController())
{
    addAndMakeVisible(browser);
    browser.onClose = [&owner] { owner.show(WindowManager::none); };
}

void WindowPresetBrowser::resized()
{
    browser.setBounds(getLocalBounds());
}
