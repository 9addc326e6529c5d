#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/engine.h"
#include "runtime/engine/engine_link.h"
#include "runtime/events/event_variant.h"
#include "runtime/engine/patcher_interface.h"

namespace patchrt {

class EventHandler;

// The one object through which the host side drives the patch runtime: it owns
// the engine with its patch and an asynchronous parameter interface that reports
// to the host side's handler, answers parameter questions, processes blocks of
// float or double channels, and takes events, messages and external data.
class CoreObject : public BaseInterface, public ProbingInterface {
public:
    using PatcherFactory = std::function<PatcherInterface*()>;

    // Installs the generated main patch. Defined by the patch library, which
    // knows that patch.
    explicit CoreObject(EventHandler* handler);
    // Installs the patch that `makePatcher` creates, right after the engine and the
    // parameter interface exist (as the main patch would be).
    CoreObject(EventHandler* handler, const PatcherFactory& makePatcher);
    virtual ~CoreObject();
    CoreObject(const CoreObject&) = delete;
    CoreObject& operator=(const CoreObject&) = delete;

    ParameterIndex getNumParameters() override;
    ConstCharPointer getParameterName(ParameterIndex index) override;
    ConstCharPointer getParameterId(ParameterIndex index) override;
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override;
    ParameterValue getParameterValue(ParameterIndex index) override;
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void setParameterValueNormalized(ParameterIndex index, ParameterValue normalizedValue,
                                     MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override;
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override;
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override;

    void initialize() override {}
    Index getNumMidiInputPorts() override;
    Index getNumMidiOutputPorts() override;
    Index getNumInputChannels() override;
    Index getNumOutputChannels() override;

    void* getProbingChannels() override;

    bool setPatcher(PatcherInterface* patcher);
    // Also makes the float path's scratch buffers for the largest block, so blocks of any
    // size up to it (and a channel count up to preparedChannels) allocate nothing.
    bool prepareToProcess(number sampleRate, Index maxBlockSize);

    // Blocks longer than the prepared maximum are processed in slices of at most that
    // size, so every per-block buffer of the patch stays within its bounds. A block
    // never throws: one that fails leaves silence. A null input channel reads as
    // silence and a null output channel is not written. Until a preparation with a
    // block size, blocks are silence.
    void process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                 Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput);
    // The same on float channels, through persistent double scratch buffers; input
    // and output may be the same channels.
    void process(const float* const* audioInput, Index numInputs, float* const* audioOutput, Index numOutputs,
                 Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput);

    // Channels the scratch buffers are made for at preparation; more grow them.
    static constexpr Index preparedChannels = 8;

    // Any thread: queued for the audio thread.
    void scheduleEvent(const EventVariant& event);
    void sendMessage(MessageTag tag, MillisecondTime time);
    void sendMessage(MessageTag tag, std::unique_ptr<list> payload, MillisecondTime time);

    bool setExternalData(const char* name, char* data, std::uint64_t sizeInBytes, const DataType& type,
                         ExternalDataReleaseCallback releaseCallback);
    void releaseExternalData(const char* name);
    Index getNumExternalDataRefs();
    const char* getExternalDataId(Index index);
    MillisecondTime getCurrentTime();

    Engine& getEngine() { return *engine_; }
    ParameterEventInterface& getParameterInterface() { return *parameterInterface_; }

private:
    struct Scratch {
        Index channels = 0;
        Index frames = 0;
        std::vector<std::unique_ptr<double[]>> arrays;
        std::vector<double*> pointers;

        // Reallocates (uncleared) only when it must grow to hold the shape; asked in every block.
        void holdAtLeast(Index channelCount, Index frameCount)
        {
            if (channelCount > channels || frameCount > frames)
                grow(channelCount, frameCount);
        }
        void grow(Index channelCount, Index frameCount);
    };

    void processSlices(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                       Index frameCount, const std::vector<MidiEvent>* midiInput, std::vector<MidiEvent>* midiOutput);
    void processFloatChunk(const float* const* audioInput, Index numInputs, float* const* audioOutput, Index numOutputs,
                           Index offset, Index frameCount, const std::vector<MidiEvent>* midiInput,
                           std::vector<MidiEvent>* midiOutput);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ParameterEventInterface> parameterInterface_;
    Scratch inputScratch_;
    Scratch outputScratch_;
    // Channel pointers moved along a block that is processed in slices; a null channel
    // of the caller's is replaced by silence (inputs, never written) or a discarded
    // channel (outputs).
    std::vector<const double*> sliceInputs_;
    std::vector<double*> sliceOutputs_;
    Scratch silence_;
    Scratch discard_;
};

} // namespace patchrt
