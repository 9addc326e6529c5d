#pragma once

#include <juce_graphics/juce_graphics.h>

// The two colours of the pop-up windows: their fill, and the ink of every text, outline, rule and
// highlight drawn on them.
struct WindowColours {
    static constexpr juce::uint32 fill = 0xFF181B1F;
    static constexpr juce::uint32 ink = 0x80FFFFFF;
};
