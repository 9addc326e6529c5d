#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded typeface at a height, plain, with an extra kerning factor: the one font of every
// pop-up window and of the preset bar. Falls back to the framework's default typeface when the
// embedded one cannot be read. Message thread.
juce::Font windowFont(float height, float kerning = 0.0f);

// How far a line of text is dropped below its box's centre so that capitals look centred (the
// font's line includes room for descenders they do not use): 4 pixels where the box leaves that
// much room around the font's line, less in a box too low for it, none when the line fills the box.
int textDrop(const juce::Font& font, int boxHeight);
