/*
 * Lays out the settings window and keeps its two theme buttons in step with the "theme" property
 * of the shared settings tree: the property is read once at construction and written on each theme
 * click. Opening the web page, moving to the credits and closing all go through the window
 * manager.
 */
#include "editor/popups/settings/window_settings.h"

#include "editor/popups/window_manager.h"
#include "processor/constants/ids.h"

WindowSettings::WindowSettings(WindowManager& owner) : Window(owner, "Settings")
{
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {&themeLabel, {48, 208, 320, 32}}, {&bright, {160, 208, 96, 32}},        {&dark, {272, 208, 96, 32}},
        {&webPage, {48, 304, 320, 32}},    {&creditsButton, {48, 352, 320, 32}}, {&close, {240, 496, 128, 32}},
    };
    for (const auto& [component, bounds] : layout) {
        addAndMakeVisible(*component);
        component->setBounds(bounds);
    }

    bright.onClick = [this] { selectTheme(true); };
    dark.onClick = [this] { selectTheme(false); };
    // Goes through the manager's replaceable opener rather than calling the browser directly.
    webPage.onClick = [&owner] { owner.openWebPage(juce::URL(makerWebPage)); };
    creditsButton.onClick = [&owner] { owner.show(WindowManager::credits); };
    close.onClick = [&owner] { owner.show(WindowManager::none); };

    // A missing property reads as false, so a store with no saved theme starts on dark.
    const bool brightTheme = static_cast<bool>(settings->getTree().getProperty(Ids::theme, false));
    bright.selected = brightTheme;
    dark.selected = !brightTheme;
}

// Destroying the window drops its share of the settings store.
WindowSettings::~WindowSettings() = default;

void WindowSettings::selectTheme(bool brightTheme)
{
    // The buttons are updated here rather than by waiting on the tree, because clicking the theme
    // that is already chosen changes no value and so notifies nothing.
    bright.selected = brightTheme;
    dark.selected = !brightTheme;
    bright.repaint();
    dark.repaint();
    // The tree tells its listeners (every open editor) only when the value changes.
    settings->getTree().setProperty(Ids::theme, brightTheme, nullptr);
}
