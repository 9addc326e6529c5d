/*
 * Carries values both ways between a control's callback and a host parameter. A change on the
 * message thread calls deliver directly; a change on any other thread posts the EventAsync, whose
 * callback reads the parameter's current value. Every write checks changesParameter first, so a
 * value equal to the current one sends neither a gesture nor a host notification.
 */
#include "editor/controls/lock_free_parameter_attachment.h"

#include <utility>

LockFreeParameterAttachment::LockFreeParameterAttachment(juce::RangedAudioParameter& attached,
                                                         std::function<void(float)> callback, juce::UndoManager* undo)
    : parameter(attached),
      undoManager(undo),
      onChange(std::move(callback)),
      messageThread(std::this_thread::get_id()),
      pendingUpdate([this] { deliver(parameter.getValue()); })
{
    parameter.addListener(this);
}

LockFreeParameterAttachment::~LockFreeParameterAttachment()
{
    parameter.removeListener(this);
}

void LockFreeParameterAttachment::sendInitialUpdate()
{
    deliver(parameter.getValue());
}

void LockFreeParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void LockFreeParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

bool LockFreeParameterAttachment::changesParameter(float normalisedValue) const
{
    // An exact comparison of normalised values: any difference, however small, counts as a change.
    return parameter.getValue() != normalisedValue;
}

void LockFreeParameterAttachment::setValueAsPartOfGesture(float valueInUnits)
{
    const float normalised = parameter.convertTo0to1(valueInUnits);
    if (changesParameter(normalised))
        parameter.setValueNotifyingHost(normalised);
}

void LockFreeParameterAttachment::setValueAsCompleteGesture(float valueInUnits)
{
    const float normalised = parameter.convertTo0to1(valueInUnits);
    if (!changesParameter(normalised))
        return;
    beginGesture();
    parameter.setValueNotifyingHost(normalised);
    endGesture();
}

void LockFreeParameterAttachment::parameterValueChanged(int, float newValue)
{
    // Comparing thread ids takes no lock; the framework's own message-thread check does.
    if (std::this_thread::get_id() == messageThread)
        deliver(newValue);
    else
        pendingUpdate.post();
}

void LockFreeParameterAttachment::deliver(float normalisedValue)
{
    // The control gets the value in the parameter's own units, not normalised.
    if (onChange)
        onChange(parameter.convertFrom0to1(normalisedValue));
}
