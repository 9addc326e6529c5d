/*
 * Draws two interleaved sets of tick marks down the left half of the component. setRange stores
 * the range's start, end and skew, and paint maps each whole-unit tick value through the skew to a
 * row, with the range start at the bottom.
 */
#include "editor/displays/slider_markings.h"

#include <algorithm>
#include <cmath>

SliderMarkings::SliderMarkings()
{
    setInterceptsMouseClicks(false, false);
}

void SliderMarkings::setRange(const juce::NormalisableRange<float>& range)
{
    start = range.start;
    // An inverted range collapses to an empty one, so paint then draws nothing.
    end = std::max(range.end, range.start);
    skew = range.skew;
    repaint();
}

void SliderMarkings::setColour(juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void SliderMarkings::paint(juce::Graphics& g)
{
    const int h = getHeight();
    const int w = getWidth();
    const int s = static_cast<int>(start);
    const int e = static_cast<int>(end);
    const auto d = static_cast<float>(e - s);
    // An empty range has no scale to show (and would divide by zero).
    if (!(d > 0.0f))
        return;

    const auto yOf = [&](int v) {
        // Example: for range -30...6, skew 1 and h 200, v = -12 gives (18 / 36)^1 = 0.5, so y =
        // 200 - 100 = 100.
        return h - static_cast<int>(powf(static_cast<float>(v - s) / d, skew) * static_cast<float>(h));
    };
    const juce::Colour ink(colour);

    g.setColour(ink.withAlpha(static_cast<juce::uint8>(0x40)));
    for (int v = s; v <= e; v += step) {
        const int y = yOf(v);
        if (y <= h - bottomMargin)
            g.fillRect(4, y, w / 2 - 8, 1);
    }

    g.setColour(ink.withAlpha(static_cast<juce::uint8>(0x80)));
    for (int v = s + step / 2; v < e; v += step) {
        const int y = yOf(v);
        if (y <= h - bottomMargin)
            g.fillRect(0, y, w / 2 - 4, 1);
    }
}
