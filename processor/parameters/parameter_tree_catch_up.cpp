/*
 * Pairs each tree parameter with the tree's raw value once, at construction. Each timer tick then
 * compares the parameter's plain value with the tree's. Listeners are told only when the same gap
 * is seen at two looks in a row.
 */
#include "processor/parameters/parameter_tree_catch_up.h"

#include "processor/state/processor_state.h"

ParameterTreeCatchUp::ParameterTreeCatchUp(juce::AudioProcessorValueTreeState& parameters)
{
    forEachTreeParameter(parameters, [&](juce::RangedAudioParameter& parameter) {
        Watched entry;
        entry.parameter = &parameter;
        entry.treeValue = parameters.getRawParameterValue(parameter.paramID);
        watched.push_back(entry);
    });
    startTimer(intervalMilliseconds);
}

ParameterTreeCatchUp::~ParameterTreeCatchUp()
{
    stopTimer();
}

void ParameterTreeCatchUp::look()
{
    for (auto& entry : watched) {
        const auto held = plainValueOf(*entry.parameter);
        const auto tree = entry.treeValue->load();
        if (held == tree) {
            entry.gapSeen = false;
            continue;
        }
        // A gap that differs from the one recorded at the last look is only recorded and starts a
        // new count. For example, held 3 and tree 2, then held 4 and tree 2.
        if (!entry.gapSeen || entry.held != held || entry.tree != tree) {
            entry.gapSeen = true;
            entry.held = held;
            entry.tree = tree;
            continue;
        }
        entry.gapSeen = false;
        // The tree reads the parameter itself rather than the value passed here, so even a set
        // landing meanwhile leaves it with the newest value.
        entry.parameter->sendValueChangedMessageToListeners(entry.parameter->getValue());
    }
}

void ParameterTreeCatchUp::timerCallback()
{
    look();
}
