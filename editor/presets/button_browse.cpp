/*
 * Draws the preset name button as text only, shortening the name to fit the button's width with
 * "..." while keeping a trailing "*".
 */
#include "editor/presets/button_browse.h"

#include "editor/popups/frame/window_font.h"

// The name starts empty; the preset bar sets it on each paint.
ButtonBrowse::ButtonBrowse() : CommonButton({}), font(windowFont(14.0f, 0.1f))
{
}

void ButtonBrowse::setTextColour(juce::uint32 argb)
{
    textColour = argb;
    repaint();
}

juce::String ButtonBrowse::shownText() const
{
    const auto name = getName();
    const auto width = static_cast<float>(getWidth());
    if (font.getStringWidthFloat(name) <= width)
        return name;

    // Example: "Warm Pad*" is too wide, so the mark is "*" and the stem is "Warm Pad"; characters
    // and trailing spaces are dropped until a string such as "Warm...*" fits. If nothing fits, the
    // stem ends empty and the result is "...*".
    const juce::String mark = name.endsWithChar('*') ? "*" : "";
    const juce::String ellipsis = "...";
    auto stem = name.dropLastCharacters(mark.length()).trimEnd();
    while (stem.isNotEmpty() && font.getStringWidthFloat(stem + ellipsis + mark) > width)
        stem = stem.dropLastCharacters(1).trimEnd();
    return stem + ellipsis + mark;
}

void ButtonBrowse::paint(juce::Graphics& g)
{
    // Keeps the RGB of the theme colour and forces the alpha to 0x80.
    g.setColour(juce::Colour((textColour & 0x00FFFFFFu) | 0x80000000u));
    g.setFont(font);
    // Passing true lets drawText add its own ellipsis when even the shortest form, such as "...*",
    // is still too wide.
    g.drawText(shownText(), getLocalBounds(), juce::Justification(getJustification()), true);
}
