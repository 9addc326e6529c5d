#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class WindowManager;

// The frame every pop-up window shares: a dark fill, an optional background picture, the title
// with a rule under it and two logos. It covers its whole parent (the editor's pop-up layer, a
// 416 x 576 canvas) and stays above the parent's other children, so while it is shown it takes every
// mouse event over the editor. Built and destroyed only by its WindowManager.
// Message thread only.
class Window : public juce::Component {
public:
    static constexpr const char* version = "1.0.2";

    Window(WindowManager& manager, const juce::String& title);
    ~Window() override;

    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    // Drawn right after the fill and before the title; nothing here.
    virtual void paintBackground(juce::Graphics& g);

    const juce::String& getTitle() const { return title; }
    WindowManager& getManager() { return manager; }

    // Scales a drawable uniformly to fit a box with its top-left corner on the box's; the identity for
    // a drawable without area.
    static juce::AffineTransform placementInBox(const juce::Drawable& drawable, juce::Rectangle<float> box);

protected:
    WindowManager& manager;

private:
    juce::String title;
    juce::Font titleFont;
    std::unique_ptr<juce::Drawable> logoA;
    std::unique_ptr<juce::Drawable> logoB;
    juce::AffineTransform placementA;
    juce::AffineTransform placementB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
