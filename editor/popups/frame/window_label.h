#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Text on a pop-up window, drawn in capitals in the ink with its justification: one line in a box
// one font line high, and wrapped at word boundaries over as many lines as a taller box holds, so
// a sentence too long for one line shows whole instead of being cut.
// Message thread only.
class WindowLabel : public juce::Component {
public:
    WindowLabel(const juce::String& text, juce::Justification justification);

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void paint(juce::Graphics& g) override;

    // The lines the box holds at the label's font: at least one.
    int maximumLines() const;
    const juce::Font& getFont() const { return font; }

private:
    juce::String text;
    juce::Justification justification;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowLabel)
};
