#include "editor/popups/frame/window_input.h"

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

void WindowInput::initialise()
{
    juce::Label::setFont(windowFont(20.0f));
    restyle(getLook().getFont());
}

void WindowInput::setFont(const juce::Font& font)
{
    restyle(font);
}

void WindowInput::restyle(const juce::Font& font)
{
    // The styling call also makes the label a plain display, so editing is switched back on after it.
    setTextWithFont(font, WindowColours::ink, juce::Justification::centred, {});
    setEditable(true, true, false);
    setInterceptsMouseClicks(true, true);
    repaint();
}

void WindowInput::paintOverChildren(juce::Graphics& g)
{
    g.setColour(juce::Colour(WindowColours::ink));
    g.drawRect(getLocalBounds(), 1);
}
