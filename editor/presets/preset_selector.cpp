/*
 * Builds the preset bar from a name button and three transparent buttons and routes their clicks
 * to the window manager or the preset controller. The name is recomputed from the controller on
 * every paint, and any controller message simply triggers a repaint. Registration with the
 * controller spans exactly the bar's lifetime.
 */
#include "editor/presets/preset_selector.h"

#include "editor/popups/window_manager.h"
#include "processor/presets/preset_ui_controller.h"

PresetSelector::PresetSelector(WindowManager& owner) : manager(owner)
{
    for (auto* button : std::initializer_list<juce::Component*>{&nameButton, &saveButton, &previousButton, &nextButton})
        addAndMakeVisible(*button);
    nameButton.setJustification(juce::Justification::right);

    // Both of these replace whatever pop-up is shown at the time.
    nameButton.onClick = [this] { manager.show(WindowManager::presetBrowser); };
    saveButton.onClick = [this] { manager.show(WindowManager::presetSave); };
    // The neighbour preset goes through loadPreset, which ignores an empty path or a folder.
    previousButton.onClick = [this] { loadPreset(manager.getController().getPreviousPreset()); };
    nextButton.onClick = [this] { loadPreset(manager.getController().getNextPreset()); };

    // Requests the first paint, which fills in the name.
    repaint();
    // Registered last and removed in the destructor, so the controller never calls a bar that is
    // half built or already gone.
    manager.getController().addActionListener(this);
}

PresetSelector::~PresetSelector()
{
    manager.getController().removeActionListener(this);
}

juce::String PresetSelector::displayedText() const
{
    const auto& controller = manager.getController();
    const auto current = controller.getCurrentPreset();
    // A current file with an empty path, or one that names a folder, counts as none. A current
    // preset "Bass" with unsaved changes shows as "Bass*".
    if (current.has_value() && current->getFullPathName().isNotEmpty() && !current->isDirectory())
        return current->getFileNameWithoutExtension() + (controller.isDirty() ? "*" : "");
    return "select preset";
}

void PresetSelector::loadPreset(const juce::File& path)
{
    if (path.getFullPathName().isNotEmpty() && !path.isDirectory())
        manager.getController().selectPreset(path);
}

void PresetSelector::setTextColour(juce::uint32 argb)
{
    nameButton.setTextColour(argb);
}

void PresetSelector::resized()
{
    saveButton.setBounds(24, 0, 24, 24);
    previousButton.setBounds(48, 0, 24, 24);
    nextButton.setBounds(72, 0, 24, 24);
    // The name sits below the button row and spans the width, less an 8 px margin on the right.
    nameButton.setBounds(0, 24, getWidth() - 8, 22);
}

void PresetSelector::paint(juce::Graphics&)
{
    // Children paint after this, so the name button shows the new text in the same paint.
    nameButton.setName(displayedText());
}

void PresetSelector::actionListenerCallback(const juce::String&)
{
    // Every message is handled the same way: the repaint makes paint re-read the name.
    repaint();
}
