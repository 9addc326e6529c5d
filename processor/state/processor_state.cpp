#include "processor/state/processor_state.h"

#include "processor/state/decimal_number.h"
#include "processor/state/state_keys.h"

namespace
{
bool isParameterEntry (const juce::ValueTree& child)
{
    return child.hasType (StateKeys::param);
}

bool namesEntry (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (isParameterEntry (child) && child[StateKeys::id].toString() == id)
            return true;
    return false;
}

float currentValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    return parameters.getRawParameterValue (id)->load();
}

// Brings every value the state sets into its parameter's range; false when one is not a number
// (a comma decimal point is not a number here, as in every file we write).
bool constrainValues (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& copy)
{
    for (auto child : copy)
    {
        if (! isParameterEntry (child) || ! child.hasProperty (StateKeys::value))
            continue;
        auto* parameter = parameters.getParameter (child[StateKeys::id].toString());
        if (parameter == nullptr)
            continue; // sets nothing, so it may hold anything

        const auto number = readDecimalNumber (child[StateKeys::value].toString());
        if (! number.has_value())
            return false;

        // Stored as the number itself, so the tree never reads the text again.
        const auto value = toFloatSaturating (*number);
        const auto legal = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
        child.setProperty (StateKeys::value, legal == value ? *number : (double) legal, nullptr);
    }
    return true;
}
} // namespace

juce::String kitNameOfFile (const juce::File& kitFile)
{
    const auto name = kitFile.getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

juce::ValueTree captureProcessorState (juce::AudioProcessorValueTreeState& parameters,
                                       const juce::String& kitProvider,
                                       const juce::File& kitFile)
{
    auto copy = parameters.copyState();
    copy.setProperty (StateKeys::provider, kitProvider, nullptr);
    copy.setProperty (StateKeys::kit, kitNameOfFile (kitFile), nullptr);

    for (int i = copy.getNumChildren(); --i >= 0;)
        if (StateKeys::performanceParameters.contains (copy.getChild (i)[StateKeys::id].toString()))
            copy.removeChild (i, nullptr);
    return copy;
}

bool applyProcessorState (juce::AudioProcessorValueTreeState& parameters,
                          juce::UndoManager& undoManager,
                          const juce::ValueTree& state,
                          const KitRequest& requestKit)
{
    // Replacing the tree with an invalid one would detach every parameter from it, and each later
    // capture would come out empty.
    if (! state.isValid())
        return false;

    auto copy = state.createCopy();
    if (! constrainValues (parameters, copy))
        return false;

    if (requestKit != nullptr)
        requestKit (state.hasProperty (StateKeys::provider) ? state[StateKeys::provider].toString()
                                                            : StateKeys::defaultKitProvider,
                    state[StateKeys::kit].toString());

    for (const auto& id : StateKeys::performanceParameters)
    {
        if (parameters.getParameter (id) == nullptr)
            continue;
        const auto value = currentValue (parameters, id);
        bool found = false;
        for (auto child : copy)
        {
            if (isParameterEntry (child) && child[StateKeys::id].toString() == id)
            {
                child.setProperty (StateKeys::value, value, nullptr);
                found = true;
            }
        }
        if (! found)
            copy.appendChild (juce::ValueTree (StateKeys::param, { { StateKeys::id, id }, { StateKeys::value, value } }), nullptr);
    }

    // The tree would give a parameter it does not name its default; a state that leaves a
    // parameter out means to leave it alone.
    for (auto* p : parameters.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || parameters.getParameter (ranged->paramID) != ranged || namesEntry (copy, ranged->paramID))
            continue;
        copy.appendChild (juce::ValueTree (StateKeys::param, { { StateKeys::id, ranged->paramID },
                                                               { StateKeys::value, currentValue (parameters, ranged->paramID) } }),
                          nullptr);
    }

    parameters.replaceState (copy);
    undoManager.clearUndoHistory();
    return true;
}
