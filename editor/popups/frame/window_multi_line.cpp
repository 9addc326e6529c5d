/*
 * Paints wrapped, centred text in capitals with an optional outline. It measures the wrapped
 * layout to centre the block vertically, then draws from the first baseline it computed, with a 16
 * px margin on each side.
 */
#include "editor/popups/frame/window_multi_line.h"

#include <algorithm>

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

WindowMultiLine::WindowMultiLine(bool isOutlined) : outlined(isOutlined), font(windowFont(18.0f))
{
    setInterceptsMouseClicks(false, false);
}

void WindowMultiLine::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

juce::String WindowMultiLine::framedText() const
{
    // A newline before and after adds an empty line at each end, which the measurement in
    // firstBaseline includes too.
    return "\n" + text.toUpperCase() + "\n";
}

int WindowMultiLine::textBoxWidth() const
{
    return std::max(getWidth() - 32, 0);
}

int WindowMultiLine::firstBaseline() const
{
    juce::GlyphArrangement layout;
    layout.addJustifiedText(font, framedText(), 0.0f, 0.0f, static_cast<float>(textBoxWidth()),
                            juce::Justification::left);
    const float measured = layout.getBoundingBox(0, -1, false).getHeight();
    // Half the spare height less 5 px: a 200 px box with 120 px of measured text gives 40 - 5 =
    // 35.
    return -5 + static_cast<int>((static_cast<float>(getHeight()) - measured) * 0.5f);
}

void WindowMultiLine::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(font);
    g.drawMultiLineText(framedText(), 16, firstBaseline(), textBoxWidth(), juce::Justification::centred, 0.0f);
    if (outlined)
        g.drawRect(getLocalBounds(), 1);
}
