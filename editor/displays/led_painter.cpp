/*
 * Draws one LED: a white core disc centred in the bounds, then the colour filled through the
 * mask's alpha stretched to the bounds.
 */
#include "editor/displays/led_painter.h"

namespace LedPainter {

void paint(juce::Graphics& g, int width, int height, const juce::Image& mask, juce::Colour colour, juce::uint8 alpha)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    g.setColour(juce::Colour(0xffffffffu).withAlpha(alpha));
    g.fillEllipse((w - coreSize) / 2.0f, (h - coreSize) / 2.0f, coreSize, coreSize);

    if (!mask.isValid() || width <= 0 || height <= 0)
        return;
    const auto stretch = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit(mask.getBounds().toFloat(), {0.0f, 0.0f, w, h});
    // Saving the state restores the clip after the fill, so the mask clip does not carry into the
    // caller's later drawing.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(mask, stretch);
    g.setColour(colour.withAlpha(alpha));
    g.fillAll();
}

} // namespace LedPainter
