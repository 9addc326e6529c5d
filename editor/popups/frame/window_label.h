#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A line of text on a pop-up window, drawn in capitals in the ink with its justification.
// Message thread only.
class WindowLabel : public juce::Component {
public:
    WindowLabel(const juce::String& text, juce::Justification justification);

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void paint(juce::Graphics& g) override;

private:
    juce::String text;
    juce::Justification justification;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowLabel)
};
