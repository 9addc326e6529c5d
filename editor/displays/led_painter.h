#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How every LED of the panel is drawn: a small white core in the middle and the LED bitmap's alpha
// filled with the LED colour, both at one alpha, stretched to the LED's bounds. A missing bitmap
// leaves only the core. Message thread (painting).
namespace LedPainter {

// Side of the white core, in pixels.
constexpr float coreSize = 4.0f;

void paint(juce::Graphics& g, int width, int height, const juce::Image& mask, juce::Colour colour,
           juce::uint8 alpha = 0xff);

} // namespace LedPainter
