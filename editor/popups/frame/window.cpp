/*
 * Builds and paints the frame that the pop-up windows share. The constructor loads both logos and
 * computes their transforms once, so paint only fills, calls paintBackground, draws the title and
 * rule, and draws whichever logos loaded. parentHierarchyChanged sizes the window to its parent
 * whenever it has one.
 */
#include "editor/popups/frame/window.h"

#include <algorithm>

#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"
#include "editor/resources/editor_resources.h"

namespace {
// The title's line (its descenders included) ends 2 pixels above the rule, which would otherwise
// run through the bottom of the letters.
const juce::Rectangle<int> titleBox{48, 78, 320, 32};
const juce::Rectangle<float> ruleBox{48.0f, 112.0f, 320.0f, 1.0f};
const juce::Rectangle<float> logoABox{42.0f, 40.0f, 192.0f, 48.0f};
const juce::Rectangle<float> logoBBox{48.0f, 508.0f, 64.0f, 24.0f};
} // namespace

Window::Window(WindowManager& owner, const juce::String& windowTitle)
    : manager(owner),
      title(windowTitle),
      titleFont(windowFont(32.0f, 0.05f)),
      logoA(EditorResources::logoA()),
      logoB(EditorResources::logoB())
{
    setAlwaysOnTop(true);
    // A logo that fails to load stays null and is skipped here and in paint.
    if (logoA != nullptr)
        placementA = placementInBox(*logoA, logoABox);
    if (logoB != nullptr)
        placementB = placementInBox(*logoB, logoBBox);
}

Window::~Window() = default;

juce::AffineTransform Window::placementInBox(const juce::Drawable& drawable, juce::Rectangle<float> box)
{
    const auto bounds = drawable.getDrawableBounds();
    // A drawable with no width or height would divide by zero, so it gets the identity instead.
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return {};
    // The smaller ratio keeps the aspect. For example, a 96 x 48 drawable in the 192 x 48 box
    // scales by min(2, 1) = 1, leaving the box's right half empty.
    const float s = std::min(box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight());
    // Subtracting the scaled origin puts the drawable's top-left exactly on the box's, even when
    // its bounds do not start at 0,0.
    return juce::AffineTransform::scale(s).translated(box.getX() - s * bounds.getX(), box.getY() - s * bounds.getY());
}

void Window::parentHierarchyChanged()
{
    // Only when a parent exists; being removed leaves the bounds as they were.
    if (auto* parent = getParentComponent())
        setBounds(0, 0, parent->getWidth(), parent->getHeight());
}

void Window::paintBackground(juce::Graphics&)
{
}

void Window::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(WindowColours::fill));
    paintBackground(g);

    g.setColour(juce::Colour(WindowColours::ink));
    g.setFont(titleFont);
    g.drawText(title, titleBox, juce::Justification::left, true);
    // Only a window titled "Settings" also shows the version, right-aligned in the title's box.
    if (title == "Settings")
        g.drawText(version, titleBox, juce::Justification::right, true);
    g.drawRect(ruleBox, 1.0f);

    if (logoA != nullptr)
        logoA->draw(g, 1.0f, placementA);
    if (logoB != nullptr)
        logoB->draw(g, 1.0f, placementB);
}
