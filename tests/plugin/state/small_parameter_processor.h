/*
 * A test processor whose nine fixed parameters, plus `extraFloats` more, live in one parameter
 * tree bound to its own undo manager. Host state goes out through captureProcessorState and
 * stateToBlob, and comes back in through stateFromBlob and applyProcessorState. The kit is just a
 * provider name and a file path. applyState hands a callback to applyProcessorState that logs
 * every kit request in requestedKits and moves the kit only when a kit name came with the request.
 * Tests read and move values through valueOf and set.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/state/processor_state.h"
#include "processor/state/state_blob.h"
#include "tests/plugin/support/plain_processor.h"

// A processor with a parameter tree shaped like the instrument's: floats, choices and on/off
// switches, the three performance controls among them, and any number of extra floats to reach
// the real tree's size. Its state goes through the same capture and apply as the instrument's;
// the kit is a plain provider and file that a state can ask to change.
class SmallParameterProcessor : public tromvelix::test::PlainProcessor {
public:
    // Only a stereo output bus is declared. The tree's root type is "TROMVELIX", the same name
    // stateText in the apply tests gives its root element.
    explicit SmallParameterProcessor(int extraFloats = 0)
        : PlainProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          parameters(*this, &undoManager, "TROMVELIX", createLayout(extraFloats))
    {
    }

    // Adds the nine fixed parameters in a fixed order, then any extras. Extra ids are zero-padded
    // to two digits, so the first is "Extra 01" and the hundredth is "Extra 100".
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout(int extraFloats)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"Fader", 1}, "Fader",
                                                               juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"Looper Enable", 1}, "Looper Enable",
                                                                juce::StringArray{"Off", "On"}, 0));
        // Choice values are indexes, so the plain value 3.0 that the tests set picks "2".
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"Looper Bars", 1}, "Looper Bars",
                                                                juce::StringArray{"16", "8", "4", "2", "1"}, 0));
        // The step of 1 snaps plain values to whole notes; the tests expect 48.4 to come back as
        // 48.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"Base Note", 1}, "Base Note", juce::NormalisableRange<float>(0.0f, 127.0f, 1.0f), 36.0f));
        // The apply tests expect out-of-range text to land on these ends: 999 becomes 6 and -1e30
        // becomes -70.
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"Gain", 1}, "Gain",
                                                               juce::NormalisableRange<float>(-70.0f, 6.0f), 0.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"Spread", 1}, "Spread",
                                                               juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
        // There are eight choices, so plain values run from 0 to 7 and a stored 12 is held at 7.
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{"Quantize", 1}, "Quantize",
            juce::StringArray{"Off", "32nt", "32n", "16nt", "16n", "8nt", "8n", "Ext"}, 0));
        layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"Quant_Off", 1}, "Quant_Off", false));
        layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"Quant_Ext", 1}, "Quant_Ext", false));
        for (int i = 0; i < extraFloats; ++i) {
            const auto id = "Extra " + juce::String(i + 1).paddedLeft('0', 2);
            layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, id,
                                                                   juce::NormalisableRange<float>(-1.0f, 1.0f), 0.0f));
        }
        return layout;
    }

    // The plain value, as the parameter tree holds it.
    float valueOf(const juce::String& id) { return parameters.getRawParameterValue(id)->load(); }

    // Sets a plain value the way an editor gesture or host automation does.
    void set(const juce::String& id, float plainValue)
    {
        // The parameter takes a 0..1 value, so the plain value is normalised first. For example,
        // Gain -32 becomes (-32 + 70) / 76 = 0.5.
        auto* p = parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    // Each capture reads the current provider and kit file along with the parameters, so a kit
    // change made by applyState shows up in the next capture.
    juce::ValueTree captureState() { return captureProcessorState(parameters, kitProvider, kitFile); }

    bool applyState(const juce::ValueTree& state)
    {
        return applyProcessorState(parameters, undoManager, state,
                                   [this](const juce::String& provider, const juce::String& kit) {
                                       // Every request is logged, even one with an empty kit name,
                                       // so tests can see what a state asked for whether or not it
                                       // was honoured.
                                       requestedKits.add(provider + "/" + kit);
                                       // Returning false leaves kitProvider and kitFile as they
                                       // were, which is how a state with no kit keeps Kit01.
                                       if (kit.isEmpty())
                                           return false;
                                       kitProvider = provider;
                                       // For example, provider "Elsewhere" and kit "Kit07" give
                                       // /kits/Elsewhere/Kit07.xml.
                                       kitFile = juce::File("/kits/" + provider + "/" + kit + ".xml");
                                       return true;
                                   });
    }

    void getStateInformation(juce::MemoryBlock& destData) override { destData = stateToBlob(captureState()); }
    void setStateInformation(const void* data, int size) override
    {
        // A negative size from the host is clamped to 0 before the cast to size_t, so it cannot
        // turn into a huge length. Whether the apply succeeded is dropped here; tests that need it
        // call applyState directly.
        applyState(stateFromBlob(data, (size_t)juce::jmax(0, size)));
    }

    const juce::String getName() const override { return "SmallParameterProcessor"; }

    // Declared before `parameters`, whose constructor is given its address, so it is built first
    // and destroyed last.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    juce::String kitProvider{"Morrowcast"};
    juce::File kitFile{"/kits/Morrowcast/Kit01.xml"};
    juce::StringArray requestedKits;
};
