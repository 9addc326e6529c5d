/*
 * Wraps an engine and an asynchronous parameter interface made from it, and passes parameter,
 * patch-shape, event and external-data calls to one or the other. Double blocks go through
 * process, which catches every exception and hands the block to processSlices. processSlices cuts
 * the block into pieces no longer than the engine's prepared block size and swaps null channels
 * for shared silence or discard buffers. Float blocks are cut into chunks that fit the double
 * scratch buffers, copied in, run through the double path and converted back. prepareToProcess
 * sizes all scratch buffers, so later blocks within that shape allocate nothing.
 */
#include "runtime/core/core_object.h"

#include <algorithm>

#include "runtime/events/event_handler.h"

namespace patchrt {

namespace {

// The type of the host side's parameter interface: asynchronous, several producers.
constexpr std::int32_t hostParameterInterfaceType = 1;

// Clears frames [offset, offset + frameCount) of each non-null channel; a null channel array
// clears nothing, so callers may pass the host's arrays unchecked.
template <typename Sample>
void zeroChannels(Sample* const* channels, Index count, Index offset, Index frameCount)
{
    if (channels == nullptr)
        return;
    for (Index channel = 0; channel < count; ++channel)
        if (channels[channel] != nullptr)
            std::fill(channels[channel] + offset, channels[channel] + offset + frameCount, Sample{0});
}

} // namespace

// engine_ is declared before parameterInterface_, so it is built first and the interface can be
// made from it in the initialiser list.
CoreObject::CoreObject(EventHandler* handler, const PatcherFactory& makePatcher)
    : engine_(std::make_unique<Engine>()),
      parameterInterface_(engine_->createParameterInterface(hostParameterInterfaceType, handler))
{
    // An empty factory installs a null patch through the same setPatcher call.
    engine_->setPatcher(makePatcher ? makePatcher() : nullptr);
}

// Members are destroyed in reverse order of declaration, so the parameter interface goes before
// the engine that made it.
CoreObject::~CoreObject() = default;

// Never shrinks either dimension: holding 8 channels of 512 frames and asked for 2 of 1024, it
// ends with 8 of 1024. Every array is replaced and the old ones freed, so pointers taken from
// `pointers` before the call dangle afterwards.
void CoreObject::Scratch::grow(Index channelCount, Index frameCount)
{
    channelCount = std::max(channelCount, channels);
    frameCount = std::max(frameCount, frames);
    arrays.clear();
    pointers.clear();
    for (Index channel = 0; channel < channelCount; ++channel) {
        arrays.emplace_back(new double[frameCount]());
        pointers.push_back(arrays.back().get());
    }
    channels = channelCount;
    frames = frameCount;
}

// ---- Parameters ----

ParameterIndex CoreObject::getNumParameters()
{
    return engine_->getNumParameters();
}

ConstCharPointer CoreObject::getParameterName(ParameterIndex index)
{
    return engine_->getParameterName(index);
}

ConstCharPointer CoreObject::getParameterId(ParameterIndex index)
{
    return engine_->getParameterId(index);
}

void CoreObject::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    engine_->getParameterInfo(index, info);
}

// Names, ids and info come from the engine, while values and their conversions go through the
// parameter interface made for the host's handler.
ParameterValue CoreObject::getParameterValue(ParameterIndex index)
{
    return parameterInterface_->getParameterValue(index);
}

void CoreObject::setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    parameterInterface_->setParameterValue(index, value, time);
}

void CoreObject::setParameterValueNormalized(ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    parameterInterface_->setParameterValueNormalized(index, normalizedValue, time);
}

ParameterValue CoreObject::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    return parameterInterface_->convertToNormalizedParameterValue(index, value);
}

ParameterValue CoreObject::convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue)
{
    return parameterInterface_->convertFromNormalizedParameterValue(index, normalizedValue);
}

ParameterValue CoreObject::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    return parameterInterface_->constrainParameterValue(index, value);
}

// ---- Patch shape ----

Index CoreObject::getNumMidiInputPorts()
{
    return engine_->getPatcher()->getNumMidiInputPorts();
}

Index CoreObject::getNumMidiOutputPorts()
{
    return engine_->getPatcher()->getNumMidiOutputPorts();
}

Index CoreObject::getNumInputChannels()
{
    return engine_->getPatcher()->getNumInputChannels();
}

Index CoreObject::getNumOutputChannels()
{
    return engine_->getPatcher()->getNumOutputChannels();
}

void* CoreObject::getProbingChannels()
{
    return engine_->getProbingChannels();
}

bool CoreObject::setPatcher(PatcherInterface* patcher)
{
    return engine_->setPatcher(patcher);
}

bool CoreObject::prepareToProcess(number sampleRate, Index maxBlockSize)
{
    const bool prepared = engine_->prepareToProcess(sampleRate, maxBlockSize, false);
    // The engine's prepared size is used rather than maxBlockSize, because that is the slice size
    // processSlices cuts blocks into.
    const Index frames = engine_->getPreparedBlockSize();
    // preparedChannels (8) channels of that size, the most a block can use without growing the
    // scratch or the slice pointer vectors.
    inputScratch_.holdAtLeast(preparedChannels, frames);
    outputScratch_.holdAtLeast(preparedChannels, frames);
    silence_.holdAtLeast(1, frames);
    discard_.holdAtLeast(1, frames);
    if (sliceInputs_.size() < preparedChannels)
        sliceInputs_.resize(preparedChannels);
    if (sliceOutputs_.size() < preparedChannels)
        sliceOutputs_.resize(preparedChannels);
    engine_->collectDeferredReleases();
    // The engine's answer is returned, while the buffers above are sized either way.
    return prepared;
}

// ---- Blocks ----

void CoreObject::process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                         Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput)
{
    // A block must never throw into the host: whatever went wrong, it is silence.
    try {
        processSlices(audioInput, numInputs, audioOutput, numOutputs, frameCount, midiInput, midiOutput);
    } catch (...) {
        // Clears the whole block, including slices the engine had already rendered, so no partial
        // output survives.
        zeroChannels(audioOutput, numOutputs, 0, frameCount);
    }
}

void CoreObject::processSlices(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                               Index frameCount, const std::vector<MidiEvent>* midiInput,
                               std::vector<MidiEvent>* midiOutput)
{
    // Not asked of the patch: another thread may be replacing it right now, and only
    // the engine's process keeps an installation away.
    const Index sliceSize = engine_->getPreparedBlockSize();
    // A size of zero would also stop the slicing loop below from ever advancing.
    if (sliceSize == 0) {
        // Not prepared for any block: the patch has no buffers to render into.
        zeroChannels(audioOutput, numOutputs, 0, frameCount);
        return;
    }
    // Sized by preparation; only a patch prepared some other way gets them here.
    silence_.holdAtLeast(1, sliceSize);
    // Grown before the slice pointers are built, since growing frees the arrays they would point
    // into.
    discard_.holdAtLeast(1, sliceSize);
    // A null channel array counts as no channels, so the loops below never index it.
    if (audioInput == nullptr)
        numInputs = 0;
    if (audioOutput == nullptr)
        numOutputs = 0;
    if (sliceInputs_.size() < numInputs)
        sliceInputs_.resize(numInputs);
    if (sliceOutputs_.size() < numOutputs)
        sliceOutputs_.resize(numOutputs);

    // The incoming MIDI carries its own times: scheduled with the first slice, each
    // event reaches the patch in the slice it falls into.
    const std::vector<MidiEvent>* sliceMidi = midiInput;
    // For 1000 frames and a slice size of 256, the slices are 256, 256, 256 and 232 frames long.
    // Every channel pointer is moved on by the offset, which is why a skipped slice is cleared
    // from frame 0 of the slice pointers.
    for (Index offset = 0; offset < frameCount; offset += sliceSize) {
        const Index length = std::min(sliceSize, frameCount - offset);
        for (Index channel = 0; channel < numInputs; ++channel)
            sliceInputs_[channel] =
                audioInput[channel] != nullptr ? audioInput[channel] + offset : silence_.pointers[0];
        for (Index channel = 0; channel < numOutputs; ++channel)
            sliceOutputs_[channel] =
                audioOutput[channel] != nullptr ? audioOutput[channel] + offset : discard_.pointers[0];
        // A block skipped during an installation leaves silence rather than whatever
        // the channels held.
        if (!engine_->process(sliceInputs_.data(), numInputs, sliceOutputs_.data(), numOutputs, length, sliceMidi,
                              midiOutput))
            zeroChannels(sliceOutputs_.data(), numOutputs, 0, length);
        // Later slices pass no MIDI, so the events are handed over only once.
        sliceMidi = nullptr;
    }
}

void CoreObject::process(const float* const* audioInput, Index numInputs, float* const* audioOutput, Index numOutputs,
                         Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput)
{
    if (audioInput == nullptr)
        numInputs = 0;
    if (audioOutput == nullptr)
        numOutputs = 0;
    // Before any preparation the scratch takes the block's shape; after it, the
    // prepared shape serves every block, a longer one in chunks.
    if (inputScratch_.frames == 0 || outputScratch_.frames == 0) {
        inputScratch_.holdAtLeast(numInputs, frameCount);
        outputScratch_.holdAtLeast(numOutputs, frameCount);
    }
    // Guarantees at least one frame, so chunkSize below is never zero and the loop always
    // advances, even for an empty first block before preparation. More channels than held grow the
    // scratch while keeping its frame count.
    inputScratch_.holdAtLeast(numInputs, 1);
    outputScratch_.holdAtLeast(numOutputs, 1);

    // Chunks follow the output scratch: with 512 prepared frames, a 1200-frame block runs as 512,
    // 512 and 176.
    const Index chunkSize = outputScratch_.frames;
    const std::vector<MidiEvent>* chunkMidi = midiInput;
    for (Index offset = 0; offset < frameCount; offset += chunkSize) {
        const Index length = std::min(chunkSize, frameCount - offset);
        processFloatChunk(audioInput, numInputs, audioOutput, numOutputs, offset, length, chunkMidi, midiOutput);
        chunkMidi = nullptr;
    }
}

void CoreObject::processFloatChunk(const float* const* audioInput, Index numInputs, float* const* audioOutput,
                                   Index numOutputs, Index offset, Index frameCount,
                                   const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput)
{
    // All inputs are copied into scratch before any output is written, which is what lets input
    // and output be the same float channels.
    for (Index channel = 0; channel < numInputs; ++channel) {
        double* target = inputScratch_.pointers[channel];
        if (audioInput[channel] != nullptr)
            std::copy(audioInput[channel] + offset, audioInput[channel] + offset + frameCount, target);
        else
            std::fill(target, target + frameCount, 0.0);
    }
    // Every output channel is written: by the engine, or with silence when the block is
    // skipped or fails.
    process(inputScratch_.pointers.data(), numInputs, outputScratch_.pointers.data(), numOutputs, frameCount, midiInput,
            midiOutput);

    // Null output channels are skipped here even though their scratch was rendered; each sample is
    // narrowed to float by static_cast.
    for (Index channel = 0; channel < numOutputs; ++channel) {
        if (audioOutput[channel] == nullptr)
            continue;
        const double* source = outputScratch_.pointers[channel];
        std::transform(source, source + frameCount, audioOutput[channel] + offset,
                       [](double sample) { return static_cast<float>(sample); });
    }
}

// ---- Events, messages and external data ----

void CoreObject::scheduleEvent(const EventVariant& event)
{
    // Events are queued through the parameter interface rather than the engine, sendMessage's
    // included.
    parameterInterface_->scheduleEvent(event);
}

void CoreObject::sendMessage(MessageTag tag, MillisecondTime time)
{
    scheduleEvent(MessageEvent(tag, 0, time));
}

void CoreObject::sendMessage(MessageTag tag, std::unique_ptr<list> payload, MillisecondTime time)
{
    // The payload's ownership moves into the event that is queued.
    scheduleEvent(MessageEvent(tag, 0, time, std::move(payload)));
}

bool CoreObject::setExternalData(const char* name, char* data, std::uint64_t sizeInBytes, const DataType& type,
                                 ExternalDataReleaseCallback releaseCallback)
{
    // The release callback is moved into the engine together with the data.
    return engine_->setExternalData(name, data, sizeInBytes, type, std::move(releaseCallback));
}

void CoreObject::releaseExternalData(const char* name)
{
    engine_->releaseExternalData(name);
}

Index CoreObject::getNumExternalDataRefs()
{
    return engine_->getNumExternalDataRefs();
}

const char* CoreObject::getExternalDataId(Index index)
{
    return engine_->getExternalDataId(index);
}

MillisecondTime CoreObject::getCurrentTime()
{
    return engine_->getCurrentTime();
}

} // namespace patchrt
