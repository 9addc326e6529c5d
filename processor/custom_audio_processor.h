/*
 * Declares the processor the host loads. It fixes one bus layout through isBusesLayoutSupported
 * and sends both sample-precision block calls to one templated renderer that clears audio and
 * MIDI. It offers a single program that cannot be changed, and a state that writes an empty
 * TROMVELIX element and ignores whatever state it is given.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's processor: an instrument with no audio input, one stereo output, MIDI in and
// MIDI out. It plays silence until the patch runtime is wired in behind it.
class CustomAudioProcessor : public juce::AudioProcessor
{
public:
    CustomAudioProcessor();
    ~CustomAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // Returns true only for no input buses and one stereo output bus.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // Reports one program at index 0; selecting or renaming it changes nothing.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    // Both processBlock overloads call this, so float and double hosts get the same output.
    template <typename Sample>
    void renderSilence (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioProcessor)
};
