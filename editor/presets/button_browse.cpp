#include "editor/presets/button_browse.h"

#include "editor/popups/frame/window_font.h"

ButtonBrowse::ButtonBrowse() : CommonButton({}), font(windowFont(14.0f, 0.1f)) {}

void ButtonBrowse::setTextColour(juce::uint32 argb)
{
    textColour = argb;
    repaint();
}

void ButtonBrowse::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour((textColour & 0x00FFFFFFu) | 0x80000000u));
    g.setFont(font);
    g.drawText(getName(), getLocalBounds(), juce::Justification(getJustification()), true);
}
