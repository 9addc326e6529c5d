#pragma once

#include "processor/adapter/patch_audio_processor.h"
#include "processor/kits/kit_manager.h"
#include "processor/parameters/parameter_tree_catch_up.h"
#include "processor/parameters/quantize_switches.h"
#include "processor/presets/preset_ui_controller.h"
#include "processor/settings/plugin_settings.h"

#include <atomic>

// The plug-in instance the framework's wrappers create: the host adapter plus the 62 host
// parameters (the patch's 54 in patch order, then the eight quantize switches, which it turns into
// "Quantize" choices) with their undo manager and a tree that catches up with them, the
// preset-controller role, the kit library with its loading thread and a share of the settings
// store. Constructed and destroyed on the host's creating thread (the message thread as a rule);
// processBlock runs on the audio thread and touches only the host-playing flag of its own (when
// the host renders offline it first waits, bounded, for a requested kit to reach the engine);
// parameterChanged runs on whichever thread changed a parameter and neither locks nor allocates.
class CustomAudioProcessor : public PatchAudioProcessor,
                             public PresetUiController,
                             public juce::AudioProcessorValueTreeState::Listener {
public:
    explicit CustomAudioProcessor(const nlohmann::json& description);
    ~CustomAudioProcessor() override;

    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    juce::ValueTree captureState() override;
    void applyState(const juce::ValueTree& state) override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // The longest an offline block waits for a requested kit to be handed to the engine.
    static constexpr int offlineKitWaitMs = 10000;

    // Whether the host's transport was playing at the last audio block. Any thread.
    bool isHostPlaying() const noexcept { return hostPlaying.load(); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    KitManager& getKitManager() noexcept { return kitManager; }
    PluginSettings& getSettings() noexcept { return *settings; }
    QuantizeSwitches& getQuantizeSwitches() noexcept { return quantizeSwitches; }
    ParameterTreeCatchUp& getParameterTreeCatchUp() noexcept { return treeCatchUp; }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout(patchrt::CoreObject& core);
    void updateHostPlaying();
    void waitForKitWhenOffline();
    // Every parameter but the performance ones, by the ids of the tree's children at the time.
    template <typename Visit>
    void forEachListenedParameter(Visit&& visit);

    juce::AudioProcessorValueTreeState parameters;
    juce::UndoManager undoManager;
    KitManager kitManager;
    std::atomic<bool> hostPlaying{false};
    juce::SharedResourcePointer<PluginSettings> settings;
    QuantizeSwitches quantizeSwitches{parameters};
    ParameterTreeCatchUp treeCatchUp{parameters};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomAudioProcessor)
};
