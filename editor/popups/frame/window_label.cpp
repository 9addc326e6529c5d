#include "editor/popups/frame/window_label.h"

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

WindowLabel::WindowLabel(const juce::String& labelText, juce::Justification labelJustification)
    : text(labelText), justification(labelJustification), font(windowFont(20.0f))
{
    setInterceptsMouseClicks(false, false);
}

void WindowLabel::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void WindowLabel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(font);
    g.drawText(text.toUpperCase(), juce::Rectangle<int>(0, 4, getWidth(), getHeight()), justification, true);
}
