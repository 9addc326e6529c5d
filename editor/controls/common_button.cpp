#include "editor/controls/common_button.h"

#include <algorithm>

#include "editor/popups/frame/window_font.h"

CommonButton::CommonButton(const juce::String& buttonText) : text(buttonText)
{
}

void CommonButton::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void CommonButton::setJustification(int flags)
{
    justification = flags;
    repaint();
}

juce::Rectangle<int> CommonButton::getTextArea() const
{
    return {textInset, textInset, std::max(getWidth() - 2 * textInset, 0), std::max(getHeight() - 2 * textInset, 0)};
}

void CommonButton::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    stateChanged();
    repaint();
}

void CommonButton::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    stateChanged();
    repaint();
}

void CommonButton::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    stateChanged();
    repaint();
}

void CommonButton::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    stateChanged();
    repaint();
    // The handler may delete this button (a pop-up closing itself), so it runs from a copy and
    // nothing of the button is touched once it returns.
    const auto click = onClick;
    if (click)
        click();
}

void CommonButton::paint(juce::Graphics& g)
{
    if (pressed)
        g.fillAll(juce::Colour(pressedFill));
    else if (hovered)
        g.fillAll(juce::Colour(hoverFill));

    g.setColour(juce::Colour(textColour));
    // The editor's own face, so the text looks the same on every machine.
    g.setFont(windowFont(14.0f));
    g.drawText(text, getTextArea(), juce::Justification(justification), true);
}
