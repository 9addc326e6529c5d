#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A block of text on a pop-up window, in capitals, wrapped to its width, each line centred and the
// whole block centred vertically by its measured height; optionally outlined.
// Message thread only.
class WindowMultiLine : public juce::Component {
public:
    explicit WindowMultiLine(bool outlined);

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void paint(juce::Graphics& g) override;

    // The baseline of the block's first (empty) line for the current text and size.
    int firstBaseline() const;

private:
    juce::String framedText() const;
    int textBoxWidth() const;

    juce::String text{"untitled"};
    bool outlined;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowMultiLine)
};
