#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// One row of a preset browser column: a folder's or a preset's name (without extension), highlighted
// while hovered and more while selected. A click (on release) calls onClick, which may delete the
// row; nothing of it is used afterwards.
// Message thread only.
class PresetItem : public juce::Component {
public:
    PresetItem(const juce::File& path, const juce::Font& font);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    void setSelected(bool shouldBeSelected);
    bool isSelected() const { return selected; }
    bool isHovered() const { return hovered; }
    const juce::File& getPath() const { return path; }

    std::function<void(PresetItem&)> onClick = [](PresetItem&) {};

private:
    juce::File path;
    juce::Font font;
    bool hovered = false;
    bool selected = false;
};
