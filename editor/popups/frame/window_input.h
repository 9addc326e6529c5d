#pragma once

#include "editor/controls/modified_label.h"

// A one-line text entry on a pop-up window: a label edited in place on a single or double click,
// keeping the edit when it loses focus, drawn centred in the ink inside a 1 px outline that stays
// over the text editor while editing. Its text is set with setText and read back through the
// label's text (getText (true) includes an edit still open).
// Message thread only.
class WindowInput : public ModifiedLabel {
public:
    WindowInput() = default;

    void initialise();
    // The font the text is drawn (and edited) in.
    // Hides juce::Label::setFont on purpose: this sets the look's font, not the label's own.
    void setFont(const juce::Font& font);
    void paintOverChildren(juce::Graphics& g) override;

private:
    void restyle(const juce::Font& font);
};
