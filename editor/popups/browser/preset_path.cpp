/*
 * Paints the browser's current-path line. setPath stores the path and caches its last two
 * components so paint does no path work. The line ignores mouse clicks, so they reach whatever
 * lies under it.
 */
#include "editor/popups/browser/preset_path.h"

#include <cmath>

#include "editor/popups/browser/preset_paths.h"
#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

PresetPath::PresetPath() : font(windowFont(16.0f))
{
    setInterceptsMouseClicks(false, false);
}

void PresetPath::setPath(const juce::File& newPath)
{
    path = newPath;
    displayText = PresetPaths::lastTwoComponents(path);
    repaint();
}

void PresetPath::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0x40FFFFFFu));
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(font);
    // The font's line ends a pixel above the rule, so descenders are neither cut nor crossed.
    const int lineHeight = static_cast<int>(std::ceil(font.getHeight()));
    g.drawText("Selected: " + displayText,
               juce::Rectangle<int>(0, getHeight() - 2 - lineHeight, getWidth(), lineHeight), juce::Justification::left,
               true);
}
