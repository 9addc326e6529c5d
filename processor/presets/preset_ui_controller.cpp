#include "processor/presets/preset_ui_controller.h"

PresetUiController::PresetUiController (juce::File userFolder, juce::File factoryFolder, juce::String extension)
    : userPresetsFolder (std::move (userFolder)),
      factoryPresetsFolder (std::move (factoryFolder)),
      presetExtension (std::move (extension))
{
    startTimer (dirtyPollMilliseconds);
}

PresetUiController::~PresetUiController()
{
    stopTimer();
}

bool PresetUiController::isDirty() const
{
    return dirty.load();
}

void PresetUiController::markDirty()
{
    // Only the change from clean to modified is news: automation would otherwise post a message
    // for every value, which allocates and locks on the audio thread.
    if (! dirty.exchange (true))
        dirtyAnnouncementPending.store (true);
}

void PresetUiController::selectPreset (const juce::File& preset)
{
    currentPreset = preset;
    dirty.store (false);
    dirtyAnnouncementPending.store (false);
    sendActionMessage ("selected-preset");
}

void PresetUiController::timerCallback()
{
    if (dirtyAnnouncementPending.exchange (false))
        sendActionMessage ("dirty");
}
