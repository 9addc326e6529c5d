/*
 * Lays out the save window and turns Confirm into one of four outcomes: a refusal notice, a
 * failure notice, a save that selects the new preset and closes, or a hand-over to the overwrite
 * window when the file exists. The notice is a hidden child that showNotice reveals and the first
 * edit of the name hides again. confirm reads everything it needs before calling show, because
 * show destroys this window while confirm is still running.
 */
#include "editor/popups/save/window_preset_save.h"

#include "editor/popups/save/window_preset_overwrite.h"
#include "editor/popups/window_manager.h"
#include "processor/presets/preset_ui_controller.h"

WindowPresetSave::WindowPresetSave(WindowManager& owner) : Window(owner, "Save Preset")
{
    nameEntry.setText("untitled", juce::dontSendNotification);
    nameEntry.initialise();
    nameEntry.setFont(nameEntry.getFont());
    notice.setText({});

    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {&prompt, {48, 248, 320, 32}},
        {&nameEntry, {48, 296, 320, 32}},
        {&cancel, {160, 496, 96, 32}},
        {&confirmButton, {272, 496, 96, 32}},
    };
    for (const auto& [component, bounds] : layout) {
        addAndMakeVisible(*component);
        component->setBounds(bounds);
    }
    // addChildComponent adds the notice without making it visible, so it stays hidden until a name
    // is refused or a save fails.
    addChildComponent(notice);
    notice.setBounds(48, 344, 320, 136);

    // A refusal or failure told about the previous name no longer applies once the name changes.
    nameEntry.textEdited = [this](const juce::String&) { hideNotice(); };
    cancel.onClick = [&owner] { owner.show(WindowManager::none); };
    confirmButton.onClick = [this] { confirm(); };
}

void WindowPresetSave::showNotice(const juce::String& text)
{
    notice.setText(text);
    notice.setVisible(true);
}

void WindowPresetSave::hideNotice()
{
    // Most edits find the notice already hidden and leave it untouched.
    if (!notice.isVisible())
        return;
    notice.setText({});
    notice.setVisible(false);
}

void WindowPresetSave::confirm()
{
    // An edit still open counts as kept.
    const auto name = nameEntry.getText(true);
    auto& controller = manager.getController();
    // An empty name would save a hidden ".preset".
    const auto file = name.isEmpty() ? std::nullopt : controller.getUserPresetFile(name);
    if (!file.has_value()) {
        showNotice(refusedName);
        return;
    }

    // Everything needed is taken now: the next steps destroy this window.
    auto& owner = manager;
    // A new file is saved straight away; only a successful save selects it and closes the window.
    if (!file->existsAsFile()) {
        if (!controller.savePreset(*file)) {
            showNotice(saveFailed);
            return;
        }
        controller.selectPreset(*file);
        owner.show(WindowManager::none);
        return;
    }

    // From here show destroys this window, so only locals and owner are used afterwards.
    const auto target = *file;
    owner.show(WindowManager::presetOverwrite);
    // The cast checks that the window now shown really is the overwrite window before it is given
    // the file to replace; without this call the overwrite window would hold no file.
    if (auto* overwrite = dynamic_cast<WindowPresetOverwrite*>(owner.getCurrentWindow()))
        overwrite->setPresetFile(target);
}
