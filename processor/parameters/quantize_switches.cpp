#include "processor/parameters/quantize_switches.h"

#include "processor/constants/ids.h"

#include <utility>

QuantizeSwitches::QuantizeSwitches(juce::AudioProcessorValueTreeState& parameters)
    : quantize(parameters.getParameter(Ids::Quantize.toString())),
      toldQuantize(parameters.getRawParameterValue(Ids::Quantize.toString()))
{
    choiceValues.fill(-1.0f);
    if (quantize == nullptr)
        return;
    // Each switch selects the choice its name ends in: "Quant_8n" selects "8n", "Quant_Off" "Off".
    // The parameter reports itself as continuous to hosts; its choices are the whole numbers of
    // its range.
    const int choices = (int)quantize->getNormalisableRange().getRange().getLength() + 1;
    for (size_t s = 0; s < choiceValues.size(); ++s) {
        const auto choiceName = Ids::quantizeSwitches[s]->toString().fromFirstOccurrenceOf("Quant_", false, false);
        for (int choice = 0; choice < choices; ++choice) {
            const float value = quantize->convertTo0to1((float)choice);
            if (quantize->getText(value, 64) == choiceName) {
                choiceValues[s] = value;
                break;
            }
        }
    }
    startTimer(intervalMilliseconds);
}

QuantizeSwitches::~QuantizeSwitches()
{
    stopTimer();
}

void QuantizeSwitches::switchChanged(const juce::String& parameterID, float newValue)
{
    if (newValue == 0.0f || quantize == nullptr)
        return;
    for (size_t s = 0; s < choiceValues.size(); ++s) {
        if (parameterID != Ids::quantizeSwitches[s]->toString())
            continue;
        if (applyingThread.load() == juce::Thread::getCurrentThreadId())
            heldSwitch = (int)s;
        else if (messageThread.isCurrentThread()) {
            // A choice still untold from another thread came first; this one is the newer.
            pendingSwitch.store(-1);
            choose((int)s);
        } else {
            chooseUntold((int)s);
        }
        return;
    }
}

void QuantizeSwitches::tellPendingChoice()
{
    // Telling finishes before a state applied on another thread begins: otherwise the host could
    // hear the switch's choice after the state's value, and echo it back over the state.
    const std::scoped_lock lock(choosing);
    const auto s = pendingSwitch.exchange(-1);
    // Only what "Quantize" holds is told: a set made after the switch has been told already, and
    // the value the parameter tree takes is read from the parameter anyway.
    if (s >= 0 && holdsChoiceOf(s))
        quantize->sendValueChangedMessageToListeners(choiceValues[(size_t)s]);
}

void QuantizeSwitches::beginStateApply()
{
    // A choice still untold from another thread is older than the state, which decides instead;
    // it goes back to the value the tree holds, which the state's own value is compared with.
    // Telling under way finishes first.
    const std::scoped_lock lock(choosing);
    const auto s = pendingSwitch.exchange(-1);
    if (s >= 0 && holdsChoiceOf(s))
        quantize->setValue(quantize->convertTo0to1(toldQuantize->load()));
    heldSwitch = -1;
    applyingThread.store(juce::Thread::getCurrentThreadId());
}

void QuantizeSwitches::endStateApply(bool stateNamesQuantize)
{
    applyingThread.store(nullptr);
    const auto s = std::exchange(heldSwitch, -1);
    if (s < 0 || stateNamesQuantize)
        return;
    if (messageThread.isCurrentThread())
        choose(s);
    else
        chooseUntold(s);
}

void QuantizeSwitches::timerCallback()
{
    messageThread.noteCurrentThread();
    tellPendingChoice();
}

void QuantizeSwitches::choose(int switchIndex)
{
    const auto value = choiceValues[(size_t)switchIndex];
    if (value >= 0.0f)
        quantize->setValueNotifyingHost(value);
}

void QuantizeSwitches::chooseUntold(int switchIndex)
{
    const auto value = choiceValues[(size_t)switchIndex];
    if (value < 0.0f)
        return;
    // Set before it is noted, so the timer never tells a choice that "Quantize" has not taken yet.
    quantize->setValue(value);
    pendingSwitch.store(switchIndex);
}

bool QuantizeSwitches::holdsChoiceOf(int switchIndex) const
{
    // Compared as choices: the parameter's own normalisation may round the value it was given.
    const auto value = choiceValues[(size_t)switchIndex];
    return value >= 0.0f && quantize->convertFrom0to1(quantize->getValue()) == quantize->convertFrom0to1(value);
}
