/*
 * Wires the label's editor show and hide callbacks, so the open text editor takes the look's font,
 * justification and colours while the look hides the label's own text. setTextWithFont and the two
 * setters restyle through the look and then repaint.
 */
#include "editor/controls/modified_label.h"

ModifiedLabel::ModifiedLabel() : juce::Label({}, {}), look(*this)
{
    // Assigning onEditorShow or onEditorHide anywhere else would leave the editor unstyled or the
    // label's own text hidden.
    onEditorShow = [this] { editorWasShown(); };
    onEditorHide = [this] { editorWasHidden(); };
}

ModifiedLabel::~ModifiedLabel() = default;

void ModifiedLabel::setTextWithFont(const juce::Font& font, juce::uint32 argb, int justification,
                                    const juce::String& text)
{
    look.setFont(font);
    look.setTextColour(argb);
    look.setTextJustification(justification);
    setEditable(false, false, false);
    setInterceptsMouseClicks(false, false);
    if (text.isNotEmpty())
        setText(text, juce::dontSendNotification);
    repaint();
}

void ModifiedLabel::setJustification(int flags)
{
    look.setTextJustification(flags);
    repaint();
}

void ModifiedLabel::setColour(juce::uint32 argb)
{
    look.setTextColour(argb);
    repaint();
}

void ModifiedLabel::editorWasShown()
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setFont(look.getFont());
    const juce::Justification justification(look.getTextJustification());
    // Justification is set only when it differs from the editor's current one.
    if (editor->getJustificationType() != justification)
        editor->setJustification(justification);
    // The first click then places the caret instead of selecting the whole text.
    editor->setSelectAllWhenFocused(false);

    const juce::Colour ink(look.getTextColour());
    editor->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::highlightedTextColourId, ink);
    // The selection is drawn in the text colour at half alpha (0x80 of 0xFF), with the selected
    // text itself in full ink.
    editor->setColour(juce::TextEditor::highlightColourId, ink.withAlpha(static_cast<juce::uint8>(0x80)));
    // Each edit forwards the editor's whole text to textEdited.
    editor->onTextChange = [this] {
        if (auto* current = getCurrentTextEditor())
            textEdited(current->getText());
    };
    // Set again so the text takes the look's font.
    editor->setText(getText(), false);

    // Hides the label's own text behind the editor until editorWasHidden shows it again.
    look.setHidden(true);
    repaint();
}

void ModifiedLabel::editorWasHidden()
{
    look.setHidden(false);
    repaint();
}
