#pragma once

#include "processor/known_message_thread.h"

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <mutex>
#include <optional>

// The model behind the preset bar, the preset browser and the save windows: knows the user and
// factory preset folders, which preset is current and whether the parameters changed since; lists,
// steps through, saves and selects presets; takes a snapshot of the whole state and goes back to
// it. Listeners learn of every change through the action messages "dirty", "selected-preset" and
// "restore-state", delivered on the message thread in the order they were sent.
//
// Message thread, with three exceptions: markDirty and isDirty, which any thread may call (the
// host's audio thread during automation): they neither lock nor allocate, and the "dirty" they
// cause is sent from the message thread; and selectPreset, which a host's state restore calls on
// a thread of the host's choosing (the current preset is guarded for that).
//
// Capturing and applying a state are the owner's business (the processor derives from this).
class PresetUiController : public juce::ActionBroadcaster, private juce::Timer {
public:
    PresetUiController(juce::File userFolder, juce::File factoryFolder, juce::String extension);
    ~PresetUiController() override;

    virtual juce::ValueTree captureState() = 0;
    virtual void applyState(const juce::ValueTree& state) = 0;

    const juce::File& getUserFolder() const noexcept { return userFolder; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::String& getExtension() const noexcept { return extension; }

    // The root folder (factory or user) that holds the current preset; the factory folder when
    // there is none, an empty File when the preset lies in neither.
    juce::File getCurrentFolder() const;

    // Every preset file at any depth below `folder` (extension compared exactly), sorted by full
    // path ignoring case.
    juce::Array<juce::File> listPresets(const juce::File& folder) const;

    // The presets around the current one in its root folder, wrapping round; without a current
    // preset, the last and the first. An empty File when the folder holds none. Neither selects.
    juce::File getPreviousPreset() const;
    juce::File getNextPreset() const;

    // Writes the current state to `target`, replacing it in one rename. False when it could not
    // be written; the old file is then as it was. Selects nothing.
    bool savePreset(const juce::File& target);

    // The user-folder file for a typed name (the name plus the extension), or nothing when the
    // name cannot be a file name there as it stands (see isPlainPresetName).
    std::optional<juce::File> getUserPresetFile(const juce::String& name) const;

    bool isDirty() const noexcept { return dirty.load(); }
    void markDirty();

    // Applies an existing preset file and makes it current; anything else (an empty path, a
    // missing file, a folder) clears the current preset. Either way the parameters count as
    // unmodified afterwards and "selected-preset" is sent.
    void selectPreset(const juce::File& file);

    std::optional<juce::File> getCurrentPreset() const;

    // Remembers the state, the current preset and the modified flag; restoreSnapshot goes back to
    // them and sends "restore-state". Restoring without a snapshot does nothing.
    void takeSnapshot();
    void restoreSnapshot();

private:
    struct Snapshot {
        bool dirty = false;
        std::optional<juce::File> preset;
        juce::ValueTree state;
    };

    void timerCallback() override;
    void announcePendingDirty();
    juce::File presetAround(int step) const;
    void setCurrentPreset(std::optional<juce::File> preset);

    const juce::File userFolder, factoryFolder;
    const juce::String extension;
    mutable std::mutex currentPresetLock;
    std::optional<juce::File> currentPreset;
    std::atomic<bool> dirty{false};
    std::atomic<bool> dirtyToAnnounce{false};
    // Lets markDirty send "dirty" at once on the message thread and leave it to the timer
    // elsewhere, without the lock the framework's message-thread check takes.
    KnownMessageThread messageThread;
    std::optional<Snapshot> snapshot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetUiController)
};
