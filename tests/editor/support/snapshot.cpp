#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {

juce::Image renderComponent(juce::Component& component, float scale)
{
    const int width = juce::roundToInt(static_cast<float>(component.getWidth()) * scale);
    const int height = juce::roundToInt(static_cast<float>(component.getHeight()) * scale);
    // A software image keeps the pixels the same on every machine.
    juce::Image image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
    return image;
}

} // namespace tromvelix::test
