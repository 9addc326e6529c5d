#include "editor/look/modified_label_themed_look.h"

ModifiedLabelThemedLook::ModifiedLabelThemedLook(juce::Component& ownerComponent) : owner(ownerComponent)
{
    if (&owner.getLookAndFeel() != this)
        owner.setLookAndFeel(this);
}

ModifiedLabelThemedLook::~ModifiedLabelThemedLook()
{
    // A look-and-feel must outlive every component that uses it; the owner goes back to its
    // parent's (and is told of the change) before this one disappears.
    if (&owner.getLookAndFeel() == this)
        owner.setLookAndFeel(nullptr);
}

void ModifiedLabelThemedLook::drawLabel(juce::Graphics& g, juce::Label& label)
{
    if (hidden)
        return;

    // The label's own font, colours and border are left alone on purpose: the look carries the
    // theme, so a label restyled by the framework still draws in the editor's face.
    g.setColour(juce::Colour(colour));
    g.setFont(font);
    g.drawText(label.getText(), juce::Rectangle<int>(0, 4, label.getWidth(), label.getHeight()),
               juce::Justification(justification), true);
}

void ModifiedLabelThemedLook::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&)
{
}
