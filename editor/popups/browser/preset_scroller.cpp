/*
 * Keeps a thumb in step with a scrolled component and turns thumb drags into scroll proportions.
 * The scroller listens to the content's moves and resizes and to its own parent's changes, and
 * updateThumb then recomputes the thumb's size, position, visibility and bounds. While a drag is
 * in progress that recomputation is skipped so the thumb follows the mouse. dragThumb reports the
 * thumb's place as a 0 to 1 proportion through onScrollProportion.
 */
#include "editor/popups/browser/preset_scroller.h"

#include <algorithm>
#include <cstdlib>

#include "editor/popups/frame/window_colours.h"

PresetScroller::PresetScroller(juce::Component& scrolled) : content(scrolled)
{
    // Registered here and removed in the destructor, so content must still exist when the scroller
    // is destroyed.
    content.addComponentListener(this);
}

PresetScroller::~PresetScroller()
{
    content.removeComponentListener(this);
}

float PresetScroller::thumbTravel() const
{
    // The room the thumb can travel, kept at least 1 so the proportion in dragThumb never divides
    // by zero when the thumb fills the bar.
    return static_cast<float>(std::max(getHeight() - thumbHeight, 1));
}

void PresetScroller::updateThumb()
{
    auto* column = getParentComponent();
    if (!dragging && column != nullptr) {
        const int columnHeight = column->getHeight();
        const int h = columnHeight;
        const int c = content.getHeight();
        // For example, a 400 px column over 800 px of content gives a thumb 400 / 800 * 400 = 200
        // px tall. With the content at y -200, the position is 200 / 400 * 200 = 100.
        thumbHeight = static_cast<int>(static_cast<float>(columnHeight) / static_cast<float>(std::max(c, 1)) *
                                       static_cast<float>(h));
        thumbPosition = static_cast<float>(std::abs(content.getY())) / static_cast<float>(std::max(c - h, 1)) *
                        static_cast<float>(h - thumbHeight);
        thumbPosition = juce::jlimit(0.0f, static_cast<float>(std::max(h - thumbHeight, 1)), thumbPosition);
        // Hidden whenever the rows fit, for example 300 px of content in a 400 px column.
        setVisible(c > columnHeight);
        const int width = std::min(column->getWidth(), barWidth);
        // The bar hugs the column's right edge and is at most barWidth wide.
        setBounds(column->getWidth() - width, 0, width, columnHeight);
    }
    repaint();
}

void PresetScroller::dragThumb(const juce::MouseEvent& event, bool keepDragging)
{
    // On the first event of a press the thumb jumps so that the pressed point lies within it. A
    // press above moves its top there, a press below moves its bottom there, and a press on it
    // leaves it in place. With the thumb at 100 and 200 px tall, a press at 350 gives 150.
    if (!dragging) {
        const float y0 = static_cast<float>(event.getMouseDownY());
        float start = thumbPosition;
        if (y0 < thumbPosition)
            start = y0;
        else if (y0 > thumbPosition + static_cast<float>(thumbHeight))
            start = y0 - static_cast<float>(thumbHeight);
        thumbPosition = start;
        dragStart = start;
        dragging = true;
    }
    // On release the flag clears so later content changes move the thumb again, but this last
    // event still applies its offset.
    if (!keepDragging)
        dragging = false;

    thumbPosition =
        juce::jlimit(0.0f, thumbTravel(),
                     dragStart + static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)));
    const float proportion = juce::jlimit(0.0f, 1.0f, thumbPosition / thumbTravel());
    repaint();
    // Copied before the call, as the scroll handler changes the view while this runs.
    const auto scroll = onScrollProportion;
    scroll(proportion);
}

void PresetScroller::mouseDown(const juce::MouseEvent& event)
{
    dragThumb(event, true);
}
void PresetScroller::mouseDrag(const juce::MouseEvent& event)
{
    dragThumb(event, true);
}
void PresetScroller::mouseUp(const juce::MouseEvent& event)
{
    dragThumb(event, false);
}
void PresetScroller::parentHierarchyChanged()
{
    updateThumb();
}
void PresetScroller::parentSizeChanged()
{
    updateThumb();
}

void PresetScroller::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(WindowColours::ink));
    // Inset 2 px on each side and drawn at least 2 px tall.
    g.fillRect(2, static_cast<int>(thumbPosition), std::max(getWidth() - 4, 0), std::max(thumbHeight, 2));
}
