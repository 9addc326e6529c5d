#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A small text button built straight on a component: a light fill while hovered, a darker one while
// pressed, its text inset by 8 pixels on every side. onClick fires on every release that follows a
// press on the button, also when the pointer left the button in between; it may delete the button.
// Message thread only.
class CommonButton : public juce::Component {
public:
    static constexpr juce::uint32 pressedFill = 0xFFBABEC5;
    static constexpr juce::uint32 hoverFill = 0xFFCED2D9;
    static constexpr juce::uint32 textColour = 0xFF282727;
    // Room left free around the text on every side.
    static constexpr int textInset = 8;

    explicit CommonButton(const juce::String& text);
    ~CommonButton() override = default;

    virtual void setText(const juce::String& newText);
    virtual void setJustification(int flags);

    const juce::String& getText() const { return text; }
    int getJustification() const { return justification; }
    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }

    // The rectangle the text is drawn in: empty for a button under 16 pixels.
    juce::Rectangle<int> getTextArea() const;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    std::function<void()> onClick = [] {};

protected:
    // Called after every change of the hovered or pressed state.
    virtual void stateChanged() {}

private:
    bool hovered = false;
    bool pressed = false;
    juce::String text;
    int justification = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommonButton)
};
