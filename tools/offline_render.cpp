/*
 * Drives a loaded plug-in through a render script block by block, as a host would, and records its
 * audio to a WAV file and its MIDI to a text log. renderOffline first resolves every scripted
 * parameter and opens both outputs, then gives the plug-in a ScriptPlayHead and prepares it. Each
 * block applies the steps that fall before the block's end, processes a cleared buffer, tracks the
 * peak, writes the audio and logs the MIDI events, and only then advances the play head. A single
 * cursor walks the steps once, so they must be sorted by sample, as parseRenderScript leaves them.
 */
#include "tools/offline_render.h"

#include "tools/failure_reason.h"
#include "tools/parameter_lookup.h"
#include "tools/script_play_head.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace {
std::unique_ptr<juce::AudioFormatWriter> openWavWriter(const juce::File& file, double sampleRate, int channels)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return nullptr;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, (unsigned int)channels, 32, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns the stream now
    return writer;
}

juce::String hexBytes(const juce::uint8* data, int size)
{
    juce::StringArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.add(juce::String::toHexString(data[i]).paddedLeft('0', 2).toUpperCase());
    return bytes.joinIntoString(" ");
}
} // namespace

bool renderOffline(juce::AudioPluginInstance& plugin, const RenderScript& script, const RenderSettings& settings,
                   const juce::File& wavFile, const juce::File& midiFile, RenderResult& result, juce::String& error)
{
    const int outputChannels = plugin.getTotalNumOutputChannels();
    // The buffer must be wide enough for both the inputs and the outputs. It is cleared before
    // each block, so the plug-in hears silence on its inputs.
    const int bufferChannels = juce::jmax(plugin.getTotalNumInputChannels(), outputChannels);

    // Resolve every parameter before anything plays, so a typo fails fast.
    std::vector<juce::AudioProcessorParameter*> stepParameters(script.steps.size(), nullptr);
    for (size_t i = 0; i < script.steps.size(); ++i)
        if (script.steps[i].kind == RenderStep::Kind::parameter)
            if ((stepParameters[i] = findParameter(plugin, script.steps[i].parameter)) == nullptr)
                return fail(error, "no parameter '" + script.steps[i].parameter + "'");

    auto writer = openWavWriter(wavFile, settings.sampleRate, outputChannels);
    if (writer == nullptr)
        return fail(error, "cannot write " + wavFile.getFullPathName());

    midiFile.deleteFile();
    juce::FileOutputStream midiOut(midiFile);
    if (!midiOut.openedOk())
        return fail(error, "cannot write " + midiFile.getFullPathName());

    ScriptPlayHead playHead(settings.sampleRate);
    // The play head and the non-real-time flag are set before prepareToPlay, so the plug-in
    // already sees them while it prepares.
    plugin.setPlayHead(&playHead);
    plugin.setNonRealtime(settings.offline);
    plugin.setRateAndBufferSizeDetails(settings.sampleRate, settings.blockSize);
    plugin.prepareToPlay(settings.sampleRate, settings.blockSize);

    juce::AudioBuffer<float> buffer(bufferChannels, settings.blockSize);
    juce::MidiBuffer midi;
    size_t nextStep = 0;
    result = {};
    result.channels = outputChannels;

    for (int block = 0; block < settings.numBlocks; ++block) {
        const juce::int64 blockStart = (juce::int64)block * settings.blockSize;
        const juce::int64 blockEnd = blockStart + settings.blockSize;
        midi.clear();

        // A step applies in the first block whose end lies past its sample. With 512-sample
        // blocks, a step at 600 applies in block 1 (512 to 1024), and a transport or parameter
        // change then holds for that whole block.
        for (; nextStep < script.steps.size() && script.steps[nextStep].sample < blockEnd; ++nextStep) {
            const auto& step = script.steps[nextStep];
            switch (step.kind) {
            case RenderStep::Kind::tempo:
                playHead.setTempo(step.number);
                break;
            case RenderStep::Kind::timeSignature:
                playHead.setTimeSignature(step.numerator, step.denominator);
                break;
            case RenderStep::Kind::play:
                playHead.setPlaying(true);
                break;
            case RenderStep::Kind::stop:
                playHead.setPlaying(false);
                break;
            case RenderStep::Kind::parameter:
                stepParameters[nextStep]->setValueNotifyingHost((float)step.number);
                break;
            case RenderStep::Kind::midi:
                // MIDI keeps its exact place as an offset into the block: 600 - 512 = 88.
                midi.addEvent(step.bytes.getData(), (int)step.bytes.getSize(),
                              (int)juce::jmax((juce::int64)0, step.sample - blockStart));
                break;
            }
        }

        buffer.clear();
        plugin.processBlock(buffer, midi);

        for (int channel = 0; channel < outputChannels; ++channel) {
            const auto range = buffer.findMinMax(channel, 0, settings.blockSize);
            // Only the output channels count toward the peak, taken in absolute value.
            result.peak = juce::jmax(result.peak, std::abs(range.getStart()), std::abs(range.getEnd()));
        }
        if (!writer->writeFromAudioSampleBuffer(buffer, 0, settings.blockSize))
            return fail(error, "cannot write " + wavFile.getFullPathName());

        // Logs whatever the MIDI buffer holds after processBlock, at absolute positions: offset 88
        // in block 1 prints as 600.
        for (const auto metadata : midi) {
            midiOut << juce::String(blockStart + metadata.samplePosition) << " "
                    << hexBytes(metadata.data, metadata.numBytes) << "\n";
            ++result.midiEvents;
        }

        // The play head advances only after processing, so while a block runs the plug-in sees the
        // position of that block's first sample.
        playHead.advance(settings.blockSize);
        // After the last block, frames equals numBlocks times blockSize; 16 blocks of 512 give
        // 8192.
        result.frames = blockEnd;
    }

    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    midiOut.flush();
    return true;
}
