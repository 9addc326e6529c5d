#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's path line: "Selected: " and the last two components of the path shown, over
// a faint rule, in a font small enough that the line's descenders stay above the rule.
// Message thread only.
class PresetPath : public juce::Component {
public:
    PresetPath();

    void setPath(const juce::File& path);
    const juce::File& getPath() const { return path; }
    const juce::String& getDisplayText() const { return displayText; }
    void paint(juce::Graphics& g) override;

private:
    juce::File path;
    juce::String displayText;
    juce::Font font;
};
