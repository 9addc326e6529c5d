#include "processor/parameters/quantize_switches.h"

#include "processor/constants/ids.h"

#include <utility>

QuantizeSwitches::QuantizeSwitches(juce::AudioProcessorValueTreeState& parameters)
    : quantize(parameters.getParameter(Ids::Quantize.toString()))
{
    choiceValues.fill(-1.0f);
    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread.store(juce::Thread::getCurrentThreadId());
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
        else if (onMessageThread()) {
            // A choice still waiting from another thread came first; this one is the newer.
            pendingSwitch.store(-1);
            choose((int)s);
        } else {
            pendingSwitch.store((int)s);
        }
        return;
    }
}

void QuantizeSwitches::applyPendingChoice()
{
    // Taking the waiting switch and setting "Quantize" are one step for a state applied on another
    // thread: otherwise the choice could land in the middle of the state, and the parameter and
    // the tree a save reads from would end up telling different values.
    const std::scoped_lock lock(choosing);
    const auto s = pendingSwitch.exchange(-1);
    if (s >= 0)
        choose(s);
}

void QuantizeSwitches::beginStateApply()
{
    // A switch still waiting from another thread is older than the state, which decides instead;
    // a choice already under way finishes first.
    const std::scoped_lock lock(choosing);
    pendingSwitch.store(-1);
    heldSwitch = -1;
    applyingThread.store(juce::Thread::getCurrentThreadId());
}

void QuantizeSwitches::endStateApply(bool stateNamesQuantize)
{
    applyingThread.store(nullptr);
    const auto s = std::exchange(heldSwitch, -1);
    if (s < 0 || stateNamesQuantize)
        return;
    if (onMessageThread())
        choose(s);
    else
        pendingSwitch.store(s);
}

void QuantizeSwitches::timerCallback()
{
    messageThread.store(juce::Thread::getCurrentThreadId());
    applyPendingChoice();
}

bool QuantizeSwitches::onMessageThread() const
{
    const auto current = juce::Thread::getCurrentThreadId();
    return current != nullptr && current == messageThread.load();
}

void QuantizeSwitches::choose(int switchIndex)
{
    const auto value = choiceValues[(size_t)switchIndex];
    if (value >= 0.0f)
        quantize->setValueNotifyingHost(value);
}
