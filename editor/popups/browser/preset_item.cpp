/*
 * Draws one browser row and turns hover, selection and release into repaints or the click
 * callback. Hover and selection are separate flags. Paint gives selection precedence, so a
 * selected row stays ink-filled whether or not the mouse is over it.
 */
#include "editor/popups/browser/preset_item.h"

#include <algorithm>

#include "editor/popups/frame/window_colours.h"

PresetItem::PresetItem(const juce::File& itemPath, const juce::Font& itemFont) : path(itemPath), font(itemFont)
{
}

void PresetItem::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetItem::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetItem::mouseUp(const juce::MouseEvent&)
{
    // A copy: the click may rebuild the column and delete this row.
    const auto click = onClick;
    // The test skips an onClick that was set to an empty function, whose call would throw.
    if (click)
        click(*this);
}

void PresetItem::setSelected(bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void PresetItem::paint(juce::Graphics& g)
{
    auto text = WindowColours::ink;
    if (selected) {
        g.fillAll(juce::Colour(WindowColours::ink));
        text = WindowColours::highlightedText;
    } else if (hovered) {
        g.fillAll(juce::Colour(WindowColours::hoverWash));
        text = WindowColours::hoveredText;
    }
    // A faint line along the bottom pixel row divides this row from the next, drawn over any fill.
    g.setColour(juce::Colour(0x1AFFFFFFu));
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
    g.setColour(juce::Colour(text));
    g.setFont(font);
    // The text starts 8 px in and 4 px down. The width is clamped at zero so a row narrower than 8
    // px gets no negative box.
    g.drawText(path.getFileNameWithoutExtension(), juce::Rectangle<int>(8, 4, std::max(getWidth() - 8, 0), getHeight()),
               juce::Justification::left, true);
}
