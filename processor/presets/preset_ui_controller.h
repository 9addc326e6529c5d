#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>

// The preset-controller role of the processor: which preset is current and whether the sound
// was modified since. It broadcasts "dirty" and "selected-preset" to the editor on the message
// thread. markDirty may be called on any thread, the audio thread included: it only flips an
// atomic flag; a message-thread timer announces the change. Everything else: message thread.
//
// (Stand-in until the preset library lands: it knows no preset files yet.)
class PresetUiController : public juce::ActionBroadcaster, private juce::Timer
{
public:
    PresetUiController (juce::File userFolder, juce::File factoryFolder, juce::String extension);
    ~PresetUiController() override;

    virtual juce::ValueTree captureState() = 0;
    virtual void applyState (const juce::ValueTree& state) = 0;

    bool isDirty() const;
    void markDirty();
    // No file: no current preset. Clears the modified flag and broadcasts "selected-preset".
    void selectPreset (const juce::File& preset);

    const juce::File& getCurrentPreset() const noexcept { return currentPreset; }

private:
    void timerCallback() override;

    // How often the message thread looks for a change the audio thread made.
    static constexpr int dirtyPollMilliseconds = 30;

    juce::File userPresetsFolder;
    juce::File factoryPresetsFolder;
    juce::String presetExtension;
    juce::File currentPreset;
    std::atomic<bool> dirty { false };
    std::atomic<bool> dirtyAnnouncementPending { false };
};
