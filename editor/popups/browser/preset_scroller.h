#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The thin scroll bar at the right of a preset browser column: its thumb follows the container's
// position and size, and dragging it (or pressing beside it) scrolls by proportion. Shown only
// while the rows overflow the column.
// Message thread only.
class PresetScroller : public juce::Component, private juce::ComponentListener {
public:
    static constexpr int barWidth = 10;

    explicit PresetScroller(juce::Component& content);
    ~PresetScroller() override;

    void updateThumb();
    void dragThumb(const juce::MouseEvent& event, bool keepDragging);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void paint(juce::Graphics& g) override;

    int getThumbHeight() const { return thumbHeight; }
    float getThumbPosition() const { return thumbPosition; }

    std::function<void(float)> onScrollProportion = [](float) {};
    std::function<void(int)> onScrollTo = [](int) {};

private:
    void componentMovedOrResized(juce::Component&, bool, bool) override { updateThumb(); }
    float thumbTravel() const;

    juce::Component& content;
    bool dragging = false;
    int thumbHeight = 1;
    float thumbPosition = 0.0f;
    float dragStart = 0.0f;
};
