#pragma once

#include <string>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace tromvelix::test {

// Compares an image with the reference PNG references/<name>.png: the same size, and no channel of
// any pixel further apart than tolerance (out of 255), so small rasterising differences pass.
// With TROMVELIX_WRITE_EDITOR_REFERENCES set (to anything), writes the image as the new reference
// instead and passes.
testing::AssertionResult matchesReference(const juce::Image& image, const std::string& name, int tolerance = 3);

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int largestChannelDifference(const juce::Image& a, const juce::Image& b);

} // namespace tromvelix::test
