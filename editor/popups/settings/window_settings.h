#pragma once

#include "editor/popups/frame/window.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_label.h"
#include "processor/settings/plugin_settings.h"

// Pop-up "Settings": chooses the editor's theme (the settings' "theme", true for bright), opens the
// maker's web page and leads to the credits. It holds a share of the settings store while it is
// shown; every editor of the process follows the "theme" it sets.
// Message thread only.
class WindowSettings : public Window {
public:
    static constexpr const char* makerWebPage = "https://www.glorvantide.com";

    explicit WindowSettings(WindowManager& manager);
    ~WindowSettings() override;

    WindowButton& getBrightButton() { return bright; }
    WindowButton& getDarkButton() { return dark; }
    WindowButton& getWebPageButton() { return webPage; }
    WindowButton& getCreditsButton() { return creditsButton; }
    WindowButton& getCloseButton() { return close; }

private:
    void selectTheme(bool brightTheme);

    WindowLabel themeLabel{"Theme", juce::Justification::left};
    WindowButton bright{"bright"};
    WindowButton dark{"dark"};
    WindowButton webPage{"Go to the glorvantide website"};
    WindowButton creditsButton{"Credits"};
    WindowButton close{"Close"};
    juce::SharedResourcePointer<PluginSettings> settings;
};
