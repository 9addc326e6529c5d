#pragma once

#include "editor/popups/frame/window.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_multi_line.h"

// Pop-up "Overwrite Preset": asks whether an existing preset file may be replaced by the current
// state. "Confirm" replaces and selects it and closes; a failed replacement keeps the old file and
// the current preset and says so, with the window left open; "Cancel" goes back to a fresh save
// window.
// Message thread only.
class WindowPresetOverwrite : public Window {
public:
    static constexpr const char* saveFailed = "The preset could not be overwritten. The file is unchanged.";

    explicit WindowPresetOverwrite(WindowManager& manager);

    void setPresetFile(const juce::File& file);
    const juce::File& getPresetFile() const { return presetFile; }
    const juce::String& getQuestion() const { return question.getText(); }

    WindowButton& getCancelButton() { return cancel; }
    WindowButton& getConfirmButton() { return confirmButton; }

private:
    void overwrite();

    WindowMultiLine question{false};
    WindowButton cancel{"Cancel"};
    WindowButton confirmButton{"Confirm"};
    juce::File presetFile;
};
