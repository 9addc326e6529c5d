/*
 * Builds the overwrite question's layout and wires Cancel and Confirm to the window manager and
 * the preset controller. setPresetFile has to run before Confirm is pressed, because overwrite
 * saves to whatever file it last stored; the save window calls it right after showing this one.
 */
#include "editor/popups/save/window_preset_overwrite.h"

#include "editor/popups/window_manager.h"
#include "processor/presets/preset_ui_controller.h"

WindowPresetOverwrite::WindowPresetOverwrite(WindowManager& owner) : Window(owner, "Overwrite Preset")
{
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {&question, {48, 208, 320, 176}},
        {&cancel, {160, 496, 96, 32}},
        {&confirmButton, {272, 496, 96, 32}},
    };
    for (const auto& [component, bounds] : layout) {
        addAndMakeVisible(*component);
        component->setBounds(bounds);
    }
    // Cancel builds a fresh save window, which replaces and destroys this one, so the name typed
    // before starts again at "untitled".
    cancel.onClick = [&owner] { owner.show(WindowManager::presetSave); };
    confirmButton.onClick = [this] { overwrite(); };
}

void WindowPresetOverwrite::setPresetFile(const juce::File& file)
{
    presetFile = file;
    question.setText("A preset with the name \"" + file.getFileNameWithoutExtension() +
                     "\" already exists, would you like to overwrite?");
}

void WindowPresetOverwrite::overwrite()
{
    // The manager reference and the file are taken into locals first, because show(none) at the
    // end destroys this window and its members with it.
    auto& owner = manager;
    auto& controller = owner.getController();
    const auto file = presetFile;
    // On failure the message replaces the question and the window stays open; pressing Confirm
    // again retries the same file.
    if (!controller.savePreset(file)) {
        question.setText(saveFailed);
        return;
    }
    controller.selectPreset(file);
    owner.show(WindowManager::none);
}
