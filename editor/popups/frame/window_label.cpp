/*
 * Paints fixed text in capitals on one line or wrapped, depending on how many font lines fit the
 * component's height, and ignores mouse clicks.
 */
#include "editor/popups/frame/window_label.h"

#include <algorithm>

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

WindowLabel::WindowLabel(const juce::String& labelText, juce::Justification labelJustification)
    : text(labelText),
      justification(labelJustification),
      font(windowFont(20.0f))
{
    setInterceptsMouseClicks(false, false);
}

void WindowLabel::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

int WindowLabel::maximumLines() const
{
    // Truncated: a 50 px box with the 20 px font holds 2 lines, and a box under 20 px still counts
    // as 1.
    return std::max(1, static_cast<int>(static_cast<float>(getHeight()) / font.getHeight()));
}

void WindowLabel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(font);
    const int lines = maximumLines();
    if (lines == 1) {
        g.drawText(text.toUpperCase(), juce::Rectangle<int>(0, textDrop(font, getHeight()), getWidth(), getHeight()),
                   justification, true);
        return;
    }
    // The drop that one line would get in the room the extra lines leave.
    const int drop = textDrop(font, getHeight() - (lines - 1) * static_cast<int>(font.getHeight()));
    // Wraps into at most lines lines, and a minimum scale of 1.0 never squeezes the text
    // horizontally.
    g.drawFittedText(text.toUpperCase(), juce::Rectangle<int>(0, drop, getWidth(), getHeight()), justification, lines,
                     1.0f);
}
