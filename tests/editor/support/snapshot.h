#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tromvelix::test {

// Paints a component and its children offscreen (no window needed) into an ARGB image of its size
// times scale, on a transparent background.
juce::Image renderComponent(juce::Component& component, float scale = 1.0f);

} // namespace tromvelix::test
