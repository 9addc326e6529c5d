#include "processor/custom_audio_processor.h"

CustomAudioProcessor::CustomAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

CustomAudioProcessor::~CustomAudioProcessor() = default;

const juce::String CustomAudioProcessor::getName() const { return "Tromvelix"; }

void CustomAudioProcessor::prepareToPlay (double, int) {}
void CustomAudioProcessor::releaseResources() {}
bool CustomAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the layout the instrument really has. Accepting every layout makes the VST 2.4
    // wrapper announce the largest one it can find (64 outputs) to the host.
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

template <typename Sample>
void CustomAudioProcessor::renderSilence (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    // The host's buffer carries the block's input on the way in; what goes back out is only
    // what the instrument itself plays, which is nothing yet.
    midi.clear();
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    renderSilence (buffer, midi);
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderSilence (buffer, midi);
}

double CustomAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CustomAudioProcessor::acceptsMidi() const { return true; }
bool CustomAudioProcessor::producesMidi() const { return true; }
bool CustomAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* CustomAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool CustomAudioProcessor::hasEditor() const { return true; }

int CustomAudioProcessor::getNumPrograms() { return 1; }
int CustomAudioProcessor::getCurrentProgram() { return 0; }
void CustomAudioProcessor::setCurrentProgram (int) {}
const juce::String CustomAudioProcessor::getProgramName (int) { return {}; }
void CustomAudioProcessor::changeProgramName (int, const juce::String&) {}

void CustomAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The same XML text form the full state will take, with nothing in it yet.
    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out << juce::XmlElement ("TROMVELIX").toString();
}

void CustomAudioProcessor::setStateInformation (const void*, int) {}
