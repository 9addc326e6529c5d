/*
 * Tracks hover and press on a framed button and paints it inverted while a hover, a press or the
 * public selected flag holds. The press flag clears and the button repaints before onClick runs,
 * since the callback may destroy the button.
 */
#include "editor/popups/frame/window_button.h"

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

WindowButton::WindowButton(const juce::String& buttonText) : text(buttonText), font(windowFont(20.0f))
{
}

void WindowButton::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void WindowButton::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void WindowButton::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void WindowButton::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
    // A copy, because the click may destroy this button together with its window.
    const auto click = onClick;
    // The test skips an onClick set to an empty function. Where the release lands is not checked,
    // so a press dragged off the button still clicks.
    if (click)
        click();
}

bool WindowButton::isHighlighted() const
{
    return pressed || selected || hovered;
}

void WindowButton::paint(juce::Graphics& g)
{
    const juce::Colour ink(WindowColours::ink);
    g.setColour(ink);
    const bool highlighted = isHighlighted();
    // A highlighted button gets a solid ink fill with fill-coloured text; otherwise the text stays
    // in the ink.
    if (highlighted)
        g.fillRect(getLocalBounds());
    g.drawRect(getLocalBounds(), 1);
    if (highlighted)
        g.setColour(juce::Colour(WindowColours::highlightedText));
    g.setFont(font);
    // The text box moves down by textDrop and keeps the full height.
    g.drawText(text.toUpperCase(), juce::Rectangle<int>(0, textDrop(font, getHeight()), getWidth(), getHeight()),
               juce::Justification::centred, true);
}
