#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A pop-up window's button: its text in capitals inside a 1 px outline, filled with the ink while
// hovered, pressed or selected. onClick runs on every release of a press on it and may close or
// replace the window that owns the button; nothing of the button is used after it returns.
// Message thread only.
class WindowButton : public juce::Component {
public:
    explicit WindowButton(const juce::String& text);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    const juce::String& getText() const { return text; }
    bool isHighlighted() const;

    bool selected = false;
    std::function<void()> onClick = [] {};

private:
    juce::String text;
    juce::Font font;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowButton)
};
