/*
 * Ties a toggle button to a parameter through LockFreeParameterAttachment: parameter changes set
 * the toggle state, and a click sends 1 or 0 as one gesture.
 */
#include "editor/controls/lock_free_button_attachment.h"

LockFreeButtonAttachment::LockFreeButtonAttachment(juce::RangedAudioParameter& parameter, juce::Button& attached,
                                                   juce::UndoManager* undoManager)
    : button(attached),
      attachment(
          parameter, [this](float value) { setValue(value); }, undoManager)
{
    // The button shows the parameter's value before its listener is added, so this first toggle is
    // never sent back.
    attachment.sendInitialUpdate();
    button.addListener(this);
}

LockFreeButtonAttachment::~LockFreeButtonAttachment()
{
    button.removeListener(this);
}

void LockFreeButtonAttachment::setValue(float valueInUnits)
{
    const juce::ScopedValueSetter<bool> switching(ignoreCallbacks, true);
    button.setToggleState(valueInUnits >= 0.5f, juce::sendNotificationSync);
}

void LockFreeButtonAttachment::buttonClicked(juce::Button*)
{
    if (!ignoreCallbacks)
        attachment.setValueAsCompleteGesture(button.getToggleState() ? 1.0f : 0.0f);
}
