#include "processor/state/processor_state.h"

#include "processor/constants/default_kit.h"
#include "processor/constants/ids.h"
#include "processor/state/decimal_number.h"

#include <vector>

namespace {
// The parameter tree connects a parameter to every child of the root that names it by "id",
// whatever the child's type, and the last such child sets the value; so every one of them is held
// to the rules, not only those called "PARAM".
bool isParameterEntry(const juce::ValueTree& child)
{
    return child.hasProperty(Ids::id);
}

// The entry the tree takes a parameter's value from: the last one naming it.
juce::ValueTree lastEntryNaming(const juce::ValueTree& tree, const juce::String& id)
{
    juce::ValueTree last;
    for (const auto& child : tree)
        if (isParameterEntry(child) && child[Ids::id].toString() == id)
            last = child;
    return last;
}

float currentValue(juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    return plainValueOf(*parameters.getParameter(id));
}

// Brings every value the state sets into its parameter's range; false when one is not a number
// (a comma decimal point is not a number here, as in every file we write).
bool constrainValues(juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& copy)
{
    for (auto child : copy) {
        if (!isParameterEntry(child) || !child.hasProperty(Ids::value))
            continue;
        auto* parameter = parameters.getParameter(child[Ids::id].toString());
        if (parameter == nullptr)
            continue; // sets nothing, so it may hold anything

        const auto number = readDecimalNumber(child[Ids::value].toString());
        if (!number.has_value())
            return false;

        // Stored as the number itself, so the tree never reads the text again.
        const auto value = toFloatSaturating(*number);
        const auto legal = parameter->convertFrom0to1(parameter->convertTo0to1(value));
        child.setProperty(Ids::value, legal == value ? *number : (double)legal, nullptr);
    }
    return true;
}
} // namespace

float plainValueOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}

bool isPerformanceParameter(const juce::String& parameterID)
{
    for (const auto* performance : Ids::performanceParameters)
        if (parameterID == performance->toString())
            return true;
    return false;
}

juce::String kitNameOfFile(const juce::File& kitFile)
{
    const auto name = kitFile.getFileName();
    const auto dot = name.lastIndexOfChar('.');
    return dot >= 0 ? name.substring(0, dot) : name;
}

juce::ValueTree captureProcessorState(juce::AudioProcessorValueTreeState& parameters, const juce::String& kitProvider,
                                      const juce::File& kitFile)
{
    return captureProcessorState(parameters, kitProvider, kitNameOfFile(kitFile));
}

juce::ValueTree captureProcessorState(juce::AudioProcessorValueTreeState& parameters, const juce::String& kitProvider,
                                      const juce::String& kitName)
{
    auto copy = parameters.copyState();
    copy.setProperty(Ids::provider, kitProvider, nullptr);
    copy.setProperty(Ids::kit, kitName, nullptr);

    for (int i = copy.getNumChildren(); --i >= 0;)
        if (isPerformanceParameter(copy.getChild(i)[Ids::id].toString()))
            copy.removeChild(i, nullptr);

    // The tree's copy of a value comes from the listener call after each set and can be older
    // than what plays (a switch's choice not yet told, a report no listener heard). The value goes
    // into the last entry naming the parameter, the one the tree reads back. A value the tree
    // holds as a float equal to the parameter's stays as it is, so that a number a state gave
    // comes back with the same digits.
    forEachTreeParameter(parameters, [&](juce::RangedAudioParameter& parameter) {
        auto last = lastEntryNaming(copy, parameter.paramID);
        const auto held = plainValueOf(parameter);
        if (last.isValid() && (!last.hasProperty(Ids::value) || (float)(double)last[Ids::value] != held))
            last.setProperty(Ids::value, held, nullptr);
    });
    return copy;
}

bool applyProcessorState(juce::AudioProcessorValueTreeState& parameters, juce::UndoManager& undoManager,
                         const juce::ValueTree& state, const KitRequest& requestKit)
{
    // Replacing the tree with an invalid one would detach every parameter from it, and each later
    // capture would come out empty.
    if (!state.isValid())
        return false;

    auto copy = state.createCopy();
    if (!constrainValues(parameters, copy))
        return false;

    if (requestKit != nullptr)
        requestKit(state.hasProperty(Ids::provider) ? state[Ids::provider].toString() : DefaultKit::provider,
                   state[Ids::kit].toString());

    for (const auto* performance : Ids::performanceParameters) {
        const auto id = performance->toString();
        if (parameters.getParameter(id) == nullptr)
            continue;
        const auto value = currentValue(parameters, id);
        bool found = false;
        for (auto child : copy) {
            if (isParameterEntry(child) && child[Ids::id].toString() == id) {
                child.setProperty(Ids::value, value, nullptr);
                found = true;
            }
        }
        if (!found)
            copy.appendChild(juce::ValueTree(Ids::PARAM, {{Ids::id, id}, {Ids::value, value}}), nullptr);
    }

    // The value a parameter takes comes from the last entry naming it. When that entry is not a
    // "PARAM", the parameter would stay tied to it and later captures would store the parameter
    // under that other name; a "PARAM" with the same content placed after it keeps the format.
    std::vector<juce::RangedAudioParameter*> named;
    forEachTreeParameter(parameters, [&](juce::RangedAudioParameter& parameter) {
        const auto last = lastEntryNaming(copy, parameter.paramID);
        if (!last.isValid())
            return;
        if (!isPerformanceParameter(parameter.paramID))
            named.push_back(&parameter);
        if (last.hasType(Ids::PARAM))
            return;
        juce::ValueTree entry(Ids::PARAM, {{Ids::id, parameter.paramID}});
        if (last.hasProperty(Ids::value))
            entry.setProperty(Ids::value, last[Ids::value], nullptr);
        copy.appendChild(entry, nullptr);
    });

    // The tree would give a parameter it does not name its default; a state that leaves a
    // parameter out means to leave it alone.
    forEachTreeParameter(parameters, [&](juce::RangedAudioParameter& parameter) {
        if (!lastEntryNaming(copy, parameter.paramID).isValid())
            copy.appendChild(
                juce::ValueTree(Ids::PARAM, {{Ids::id, parameter.paramID}, {Ids::value, plainValueOf(parameter)}}),
                nullptr);
    });

    parameters.replaceState(copy);
    // The tree sets a parameter only where the state's value differs from the tree's own copy,
    // which may lag behind what the parameter holds; a parameter left holding another value than
    // the one its state entry gave the tree is set to it here.
    for (auto* parameter : named) {
        const auto tree = parameters.getRawParameterValue(parameter->paramID)->load();
        const auto last = lastEntryNaming(copy, parameter->paramID);
        const auto given = last.hasProperty(Ids::value) ? (float)(double)last[Ids::value]
                                                        : parameter->convertFrom0to1(parameter->getDefaultValue());
        if (tree == given && plainValueOf(*parameter) != tree)
            parameter->setValueNotifyingHost(parameter->convertTo0to1(tree));
    }
    undoManager.clearUndoHistory();
    return true;
}
