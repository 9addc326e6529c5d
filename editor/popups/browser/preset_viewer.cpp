/*
 * Owns a column's row components and scrolls them as one block by moving the container inside the
 * column, with the container's y at 0 or below. rebuildItems turns entries into rows, and clicks
 * reach onItemClicked through the container's onSelect. The scroller's proportion maps onto the
 * same y range that the wheel and scrollToPath clamp to.
 */
#include "editor/popups/browser/preset_viewer.h"

#include "editor/popups/browser/preset_paths.h"
#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"

PresetViewer::PresetViewer() : itemFont(windowFont(20.0f))
{
    addAndMakeVisible(container);
    // Added hidden; the scroller shows itself only while the rows overflow.
    addChildComponent(scroller);
    container.onSelect = [this](PresetItem& item) {
        const auto clicked = onItemClicked;
        clicked(item);
    };
    scroller.onScrollProportion = [this](float proportion) {
        // Proportion 0 puts the container at y 0 and 1 at its lowest. For example, a 400 px column
        // over 1000 px of rows gives y -600 at 1.
        scrollTo(juce::roundToInt(static_cast<float>(getHeight() - container.getHeight()) * proportion));
    };
    scroller.onScrollTo = [this](int y) { scrollTo(y); };
}

PresetViewer::~PresetViewer()
{
    // The rows are detached from the container before the vector destroys them.
    container.removeAllChildren();
    items.clear();
}

void PresetViewer::scrollTo(int y)
{
    container.setTopLeftPosition(0, y);
}

void PresetViewer::rebuildItems()
{
    container.removeAllChildren();
    items.clear();
    repaint();
    container.beginBatch();
    items.reserve(static_cast<size_t>(entries.size()));
    for (const auto& entry : entries) {
        items.push_back(std::make_unique<PresetItem>(entry, itemFont));
        container.addAndMakeVisible(*items.back());
    }
    container.endBatch();
    repaint();
}

PresetItem* PresetViewer::findItem(const juce::File& path) const
{
    // A linear search with sameFile, so case is ignored and the first match wins.
    for (const auto& item : items)
        if (PresetPaths::sameFile(item->getPath(), path))
            return item.get();
    return nullptr;
}

void PresetViewer::scrollToPath(const juce::File& path)
{
    // A list shorter than the column never scrolls.
    if (container.getHeight() < getHeight())
        return;
    const auto* item = findItem(path);
    // Clamped between the lowest scroll and 0. With a 400 px column and 1000 px of rows, a row at
    // y 800 scrolls to -600, not -800.
    scrollTo(item != nullptr ? juce::jlimit(getHeight() - container.getHeight(), 0, -item->getY()) : 0);
}

void PresetViewer::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || container.getHeight() < getHeight())
        return;
    // Each wheel event moves a fixed wheelStep whatever its size. A positive deltaY moves the
    // container down, showing earlier rows.
    const int step = wheel.deltaY > 0.0f ? wheelStep : -wheelStep;
    scrollTo(juce::jlimit(getHeight() - container.getHeight(), 0, container.getY() + step));
}

void PresetViewer::paint(juce::Graphics& g)
{
    if (!items.empty())
        return;
    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(itemFont);
    g.drawText("no files to show", getLocalBounds(), juce::Justification::centred, true);
}
