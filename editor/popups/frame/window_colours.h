#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the pop-up windows: their fill, and the ink of every text, outline, rule and
// highlight drawn on them. Text on a highlight (a selected row, a hovered, pressed or selected
// button) is drawn in the fill colour: ink on the ink highlight would stand at about 2:1, the fill
// on it at better than 4.5:1. A hovered row's lighter wash takes the text at full white for the same
// reason.
struct WindowColours {
    static constexpr juce::uint32 fill = 0xFF181B1F;
    static constexpr juce::uint32 ink = 0x80FFFFFF;
    static constexpr juce::uint32 highlightedText = fill;
    static constexpr juce::uint32 hoverWash = 0x40FFFFFF;
    static constexpr juce::uint32 hoveredText = 0xFFFFFFFF;
};
