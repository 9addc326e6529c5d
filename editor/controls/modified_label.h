#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/look/modified_label_themed_look.h"

// A framework label drawn by its own ModifiedLabelThemedLook (font, colour, justification). While its
// text editor is open the label's own text is hidden, so only the editor's text shows, in the same
// font and colour; textEdited hears every change of the editor's text. Text entry in the pop-ups and
// the kit panel's group names are built on it.
// Message thread only.
class ModifiedLabel : public juce::Label {
public:
    ModifiedLabel();
    ~ModifiedLabel() override;

    // Restyles the label and makes it a plain display: not editable and transparent to the mouse.
    // An empty text keeps the label's current text.
    void setTextWithFont(const juce::Font& font, juce::uint32 argb, int justification, const juce::String& text);

    void setJustification(int flags);

    using juce::Label::setColour;
    void setColour(juce::uint32 argb);

    const ModifiedLabelThemedLook& getLook() const { return look; }

    // Called with the editor's text on every change while the label is edited.
    std::function<void(const juce::String&)> textEdited = [](const juce::String&) {};

private:
    void editorWasShown();
    void editorWasHidden();

    ModifiedLabelThemedLook look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModifiedLabel)
};
