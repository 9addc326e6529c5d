#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/frame/window_font.h"

// The look of a ModifiedLabel: draws the owner's text in its own font, colour and justification,
// 4 pixels below the top, and nothing at all while the text is hidden (while the label's text editor
// is open). Text editors get no outline. It installs itself on its owner at construction and takes
// itself off again when destroyed, so the owner never refers to a dead look.
// Message thread only.
class ModifiedLabelThemedLook : public juce::LookAndFeel_V4 {
public:
    // Justification of a new look: centred.
    static constexpr int defaultJustification = juce::Justification::centred;

    explicit ModifiedLabelThemedLook(juce::Component& owner);
    ~ModifiedLabelThemedLook() override;

    void setHidden(bool shouldBeHidden) { hidden = shouldBeHidden; }
    bool isHidden() const { return hidden; }

    void setFont(const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const { return font; }

    // ARGB; fully transparent until set.
    void setTextColour(juce::uint32 argb) { colour = argb; }
    juce::uint32 getTextColour() const { return colour; }

    // Framework justification flags.
    void setTextJustification(int flags) { justification = flags; }
    int getTextJustification() const { return justification; }

    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

private:
    bool hidden = false;
    // The editor's own face until a font is given, never the machine's default.
    juce::Font font = windowFont(14.0f);
    juce::uint32 colour = 0;
    int justification = defaultJustification;
    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModifiedLabelThemedLook)
};
