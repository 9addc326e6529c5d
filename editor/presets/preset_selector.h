#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/common_button_transparent.h"
#include "editor/presets/button_browse.h"

class WindowManager;

// The editor's preset bar: the current preset's name (with "*" while modified, "select preset"
// when none is current), which opens the browser; buttons printed in the background art that open
// the save window and step to the previous and next preset. It keeps no preset state: it reads the
// preset controller on every paint and repaints on each of the controller's messages.
// Message thread only.
class PresetSelector : public juce::Component, private juce::ActionListener {
public:
    explicit PresetSelector(WindowManager& manager);
    ~PresetSelector() override;

    // The name shown for the controller's current state.
    juce::String displayedText() const;
    // Selects a preset file; an empty path or a folder does nothing.
    void loadPreset(const juce::File& path);
    // The theme's ink for the name.
    void setTextColour(juce::uint32 argb);

    void resized() override;
    void paint(juce::Graphics& g) override;

    ButtonBrowse& getNameButton() { return nameButton; }
    CommonButtonTransparent& getSaveButton() { return saveButton; }
    CommonButtonTransparent& getPreviousButton() { return previousButton; }
    CommonButtonTransparent& getNextButton() { return nextButton; }

private:
    void actionListenerCallback(const juce::String& message) override;

    WindowManager& manager;
    ButtonBrowse nameButton;
    CommonButtonTransparent saveButton;
    CommonButtonTransparent previousButton;
    CommonButtonTransparent nextButton;
};
