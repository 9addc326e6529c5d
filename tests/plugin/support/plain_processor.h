#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tromvelix::test {
// A processor that only holds what a test gives it (a parameter tree, mostly): the answers every
// processor must give, and silence.
class PlainProcessor : public juce::AudioProcessor {
public:
    using juce::AudioProcessor::AudioProcessor;

    const juce::String getName() const override { return "PlainProcessor"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
} // namespace tromvelix::test
