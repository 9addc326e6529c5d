/*
 * Owns the one pop-up that is shown and builds each kind on demand. Windows call back into it to
 * switch to another window, close, reach the preset controller or open a web page. show is the
 * only place where a window is created or destroyed.
 */
#include "editor/popups/window_manager.h"

#include "editor/popups/browser/window_preset_browser.h"
#include "editor/popups/save/window_preset_overwrite.h"
#include "editor/popups/save/window_preset_save.h"
#include "editor/popups/settings/window_credits.h"
#include "editor/popups/settings/window_settings.h"

// The default opener hands the URL to the system browser; setWebPageOpener can replace it.
WindowManager::WindowManager(PresetUiController& presetController, juce::Component& popupLayer)
    : controller(presetController),
      layer(popupLayer),
      webPageOpener([](const juce::URL& url) { url.launchInDefaultBrowser(); })
{
}

WindowManager::~WindowManager() = default;

void WindowManager::show(int kind)
{
    // The old window is destroyed before the new one is built, so two windows never exist at once.
    // A window that calls show from its own button handler is gone when show returns.
    current.reset();
    current = makeWindow(kind);
    if (current != nullptr)
        layer.addAndMakeVisible(*current);
}

std::unique_ptr<Window> WindowManager::makeWindow(int kind)
{
    switch (kind) {
    case presetBrowser:
        return std::make_unique<WindowPresetBrowser>(*this);
    case presetSave:
        return std::make_unique<WindowPresetSave>(*this);
    case presetOverwrite:
        return std::make_unique<WindowPresetOverwrite>(*this);
    case settings:
        return std::make_unique<WindowSettings>(*this);
    case credits:
        return std::make_unique<WindowCredits>(*this);
    default:
        // Kind none, and any unknown kind, leaves nothing shown.
        return nullptr;
    }
}

void WindowManager::openWebPage(const juce::URL& url) const
{
    // An empty opener makes openWebPage do nothing.
    if (webPageOpener)
        webPageOpener(url);
}

void WindowManager::setWebPageOpener(WebPageOpener opener)
{
    webPageOpener = std::move(opener);
}
