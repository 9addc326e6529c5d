#pragma once

#include "editor/controls/common_button.h"

// The preset bar's name button: a CommonButton that draws only its component name, in the theme's
// text colour at half alpha, with its justification; no fill, no outline.
// Message thread only.
class ButtonBrowse : public CommonButton {
public:
    ButtonBrowse();

    // ARGB; its alpha is replaced by 0x80 when drawn.
    void setTextColour(juce::uint32 argb);
    juce::uint32 getTextColour() const { return textColour; }

    // The text drawn for the current name and width: the name itself when it fits, otherwise its
    // stem cut short with "..." and a trailing modified mark "*" kept after it, so the mark never
    // goes with the cut.
    juce::String shownText() const;

    void paint(juce::Graphics& g) override;

private:
    juce::uint32 textColour = 0;
    juce::Font font;
};
