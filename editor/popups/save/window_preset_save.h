#pragma once

#include "editor/popups/frame/window.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_input.h"
#include "editor/popups/frame/window_label.h"
#include "editor/popups/frame/window_multi_line.h"

// Pop-up "Save Preset": asks for a name (starting as "untitled") and saves the current state as that
// preset in the user folder, or hands over to the overwrite question when the file exists. A name
// that cannot be a file name there, and a save that fails, are told in the window, which stays open;
// the notice goes at the first edit of the name.
// Message thread only.
class WindowPresetSave : public Window {
public:
    static constexpr const char* refusedName =
        "This name cannot be used. Enter a name without / \\ : * ? \" < > |, not ending in a dot or "
        "space, and not one that Windows reserves such as CON or COM1.";
    static constexpr const char* saveFailed =
        "The preset could not be saved. Check that the user preset folder can be written to.";

    explicit WindowPresetSave(WindowManager& manager);

    // "Confirm": saves and closes, asks before overwriting, or tells why nothing was saved.
    void confirm();

    WindowInput& getNameEntry() { return nameEntry; }
    WindowButton& getCancelButton() { return cancel; }
    WindowButton& getConfirmButton() { return confirmButton; }
    // Empty until a name was refused or a save failed, and again from the next edit of the name.
    const juce::String& getNotice() const { return notice.getText(); }

private:
    void showNotice(const juce::String& text);
    void hideNotice();

    WindowLabel prompt{"Please, enter a preset name.", juce::Justification::centred};
    WindowInput nameEntry;
    WindowButton cancel{"Cancel"};
    WindowButton confirmButton{"Confirm"};
    WindowMultiLine notice{false};
};
