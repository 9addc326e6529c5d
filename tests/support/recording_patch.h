#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/data_ref.h"
#include "runtime/engine/engine_interface.h"
#include "runtime/events/event_target.h"
#include "runtime/engine/patcher_interface_impl.h"

namespace tromvelix::test {

// One call that reached a recording patch or target, with the time it carried.
struct RecordedCall {
    std::string text;
    patchrt::MillisecondTime time = 0;
};

// "text @time", the form the expectations of the engine tests are written in.
std::string timedText(const RecordedCall& call);
std::vector<std::string> timedTexts(const std::vector<RecordedCall>& calls);
// A message tag as the recordings print it ("0x7cc8805c").
std::string tagText(patchrt::MessageTag tag);
// MIDI bytes as the recordings print them ("midi 90 3c 64").
std::string midiText(patchrt::ConstByteArray data, patchrt::Index length);
// A list message as the recordings print it ("list 0x7cc8805c 1 2").
std::string listText(patchrt::MessageTag tag, const patchrt::list& payload);

// A patch whose shape the test chooses (parameters, data references, channels)
// and that records every event entry, preparation, initialisation and preset call
// in order. Processing records nothing and allocates nothing: it only counts
// blocks and fills output channel c with outputLevel * (c + 1).
class RecordingPatch : public patchrt::PatcherInterfaceImpl {
public:
    struct Parameter {
        std::string id;
        double min = 0;
        double max = 1;
        double initial = 0;
    };
    struct Reference {
        std::string name;
        bool internal = false;
        patchrt::DataType::Type type = patchrt::DataType::Float32AudioBuffer;
        std::uint64_t channels = 1;
    };

    RecordingPatch() = default;
    explicit RecordingPatch(std::vector<Parameter> parameters);
    ~RecordingPatch() override;

    // Shape, set before installation.
    std::vector<Parameter> parameters;
    std::vector<Reference> references;
    patchrt::Index inputs = 0;
    patchrt::Index outputs = 2;
    bool fixedVectorSize = false;
    // Like a generated setter: report every stored value to the engine, and touch
    // the preset when the value changed.
    bool reportChanges = false;
    double outputLevel = 0.25;

    // What happened.
    std::vector<RecordedCall> calls;
    std::vector<double> values;
    std::vector<std::unique_ptr<patchrt::DataRef>> dataRefs;
    int processCount = 0;
    patchrt::Index lastFrameCount = 0;
    patchrt::Index largestFrameCount = 0;
    patchrt::Index lastInputCount = 0;
    patchrt::Index lastOutputCount = 0;
    patchrt::MillisecondTime lastProcessTime = -1;
    bool* destroyedFlag = nullptr;

    // Reactions: after each recorded event, at the start of each block, and at the
    // end of initialisation (where a generated patch schedules its first events).
    std::function<void(RecordingPatch&, const RecordedCall&)> onEvent;
    std::function<void(RecordingPatch&)> onProcess;
    std::function<void(RecordingPatch&)> onInitialize;

    std::vector<std::string> texts() const { return timedTexts(calls); }
    patchrt::EngineInterface& engine() { return *getEngine(); }
    patchrt::DataRef* dataRef(const std::string& name) const;

    patchrt::ParameterIndex getNumParameters() override;
    patchrt::ConstCharPointer getParameterName(patchrt::ParameterIndex index) override;
    patchrt::ConstCharPointer getParameterId(patchrt::ParameterIndex index) override;
    void getParameterInfo(patchrt::ParameterIndex index, patchrt::ParameterInfo* info) override;
    patchrt::ParameterValue getParameterValue(patchrt::ParameterIndex index) override;
    void setParameterValue(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                           patchrt::MillisecondTime time) override;
    patchrt::ParameterValue convertToNormalizedParameterValue(patchrt::ParameterIndex index,
                                                              patchrt::ParameterValue value) override;
    patchrt::ParameterValue convertFromNormalizedParameterValue(patchrt::ParameterIndex index,
                                                                patchrt::ParameterValue normalized) override;
    patchrt::ParameterValue constrainParameterValue(patchrt::ParameterIndex index,
                                                    patchrt::ParameterValue value) override;

    void initialize() override;
    patchrt::Index getNumMidiInputPorts() override { return 1; }
    patchrt::Index getNumMidiOutputPorts() override { return 1; }
    patchrt::Index getNumInputChannels() override { return inputs; }
    patchrt::Index getNumOutputChannels() override { return outputs; }
    void prepareToProcess(patchrt::number sampleRate, patchrt::Index maxBlockSize, bool force) override;
    void process(patchrt::ConstSampleArray input, patchrt::Index numInputs, patchrt::SampleArray output,
                 patchrt::Index numOutputs, patchrt::Index frameCount) override;

    void getPreset(patchrt::PatcherStateInterface& state) override;
    void setPreset(patchrt::MillisecondTime time, patchrt::PatcherStateInterface& state) override;
    patchrt::DataRefIndex getNumDataRefs() override;
    patchrt::DataRef* getDataRef(patchrt::DataRefIndex index) override;
    patchrt::ParameterIndex getNumSignalInParameters() override { return 0; }
    patchrt::ParameterIndex getNumSignalOutParameters() override { return 0; }
    patchrt::ConstCharPointer resolveTag(patchrt::MessageTag) override { return ""; }
    patchrt::MessageIndex getNumMessages() override { return 0; }
    const patchrt::MessageInfo* getMessageInfo(patchrt::MessageIndex) override { return nullptr; }
    patchrt::Index getMaxBlockSize() override { return maxBlockSize_; }
    patchrt::number getSampleRate() override { return sampleRate_; }
    bool hasFixedVectorSize() override { return fixedVectorSize; }
    void sendParameter(patchrt::ParameterIndex index, bool ignoreValue) override;

    void processMidiEvent(patchrt::MillisecondTime time, patchrt::MidiPort port, patchrt::ConstByteArray data,
                          patchrt::Index length) override;
    void processClockEvent(patchrt::MillisecondTime time, patchrt::ClockIndex index, bool hasValue,
                           patchrt::ParameterValue value) override;
    void processOutletEvent(patchrt::EngineLink* sender, patchrt::OutletIndex index, patchrt::ParameterValue value,
                            patchrt::MillisecondTime time) override;
    void processOutletAtCurrentTime(patchrt::EngineLink* sender, patchrt::OutletIndex index,
                                    patchrt::ParameterValue value) override;
    void processDataViewUpdate(patchrt::DataRefIndex index, patchrt::MillisecondTime time) override;
    void processNumMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, patchrt::MillisecondTime time,
                           patchrt::number payload) override;
    void processListMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId, patchrt::MillisecondTime time,
                            const patchrt::list& payload) override;
    void processBangMessage(patchrt::MessageTag tag, patchrt::MessageTag objectId,
                            patchrt::MillisecondTime time) override;
    void processTempoEvent(patchrt::MillisecondTime time, patchrt::Tempo tempo) override;
    void processTransportEvent(patchrt::MillisecondTime time, patchrt::TransportState state) override;
    void processBeatTimeEvent(patchrt::MillisecondTime time, patchrt::BeatTime beatTime) override;
    void processTimeSignatureEvent(patchrt::MillisecondTime time, patchrt::TimeSignatureValue numerator,
                                   patchrt::TimeSignatureValue denominator) override;

private:
    bool hasParameter(patchrt::ParameterIndex index);
    void record(std::string text, patchrt::MillisecondTime time);

    patchrt::number sampleRate_ = 0;
    patchrt::Index maxBlockSize_ = 0;
};

// A clock and MIDI target other than the patch, recording like it.
class RecordingTarget : public patchrt::EventTarget {
public:
    std::vector<RecordedCall> calls;
    std::function<void(RecordingTarget&, const RecordedCall&)> onEvent;

    std::vector<std::string> texts() const { return timedTexts(calls); }

    void processMidiEvent(patchrt::MillisecondTime time, patchrt::MidiPort port, patchrt::ConstByteArray data,
                          patchrt::Index length) override;
    void processClockEvent(patchrt::MillisecondTime time, patchrt::ClockIndex index, bool hasValue,
                           patchrt::ParameterValue value) override;
};

} // namespace tromvelix::test
