#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded typeface at a height, plain, with an extra kerning factor: the one font of every
// pop-up window and of the preset bar. Falls back to the framework's default typeface when the
// embedded one cannot be read. Message thread.
juce::Font windowFont(float height, float kerning = 0.0f);
