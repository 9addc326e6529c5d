#pragma once

#include "tests/plugin/state/small_parameter_processor.h"

#include "processor/presets/preset_ui_controller.h"
#include "processor/state/processor_state.h"

// A preset controller over the small parameter tree, wired as the processor wires it: every
// parameter except the performance controls marks the preset modified.
class PresetRig : public PresetUiController, private juce::AudioProcessorValueTreeState::Listener {
public:
    PresetRig(juce::File userFolder, juce::File factoryFolder)
        : PresetUiController(std::move(userFolder), std::move(factoryFolder), ".preset")
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                if (!isPerformanceParameter(ranged->paramID))
                    processor.parameters.addParameterListener(ranged->paramID, this);
    }

    ~PresetRig() override
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                processor.parameters.removeParameterListener(ranged->paramID, this);
    }

    juce::ValueTree captureState() override { return processor.captureState(); }
    void applyState(const juce::ValueTree& state) override { processor.applyState(state); }

    SmallParameterProcessor processor;

private:
    void parameterChanged(const juce::String&, float) override { markDirty(); }
};

// Collects the action messages a controller sends, in order of delivery.
class ActionLog : public juce::ActionListener {
public:
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};
