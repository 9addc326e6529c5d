/*
 * A patch with nothing in it. Every query answers zero, the empty string or null, every event
 * handler drops its input, and presets read and write nothing. Only prepareToProcess keeps state,
 * which getSampleRate and getMaxBlockSize then report, and process writes silence.
 */
#pragma once

#include "runtime/engine/patcher_interface_impl.h"

namespace patchrt {

// The placeholder patch an engine holds whenever no real patch is installed:
// no parameters, data references, messages, MIDI ports or inputs, and two
// silent outputs.
class NullPatcher : public PatcherInterfaceImpl {
public:
    NullPatcher() = default;
    ~NullPatcher() override = default;

    // With no parameters, no index is valid; the parameter calls below never look at the index
    // they are given.
    ParameterIndex getNumParameters() override { return 0; }
    ConstCharPointer getParameterName(ParameterIndex) override { return ""; }
    ConstCharPointer getParameterId(ParameterIndex) override { return ""; }
    void getParameterInfo(ParameterIndex, ParameterInfo*) override {}
    ParameterValue getParameterValue(ParameterIndex) override { return 0; }
    void setParameterValue(ParameterIndex, ParameterValue, MillisecondTime) override {}
    ParameterValue convertToNormalizedParameterValue(ParameterIndex, ParameterValue) override { return 0; }
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex, ParameterValue) override { return 0; }

    // The base's initializeWithState only calls initialize, so installing this patch with a state
    // does nothing.
    void initialize() override {}
    Index getNumMidiInputPorts() override { return 0; }
    Index getNumMidiOutputPorts() override { return 0; }
    Index getNumInputChannels() override { return 0; }
    // process zeroes as many channels as the caller passes in numOutputs, not this count.
    Index getNumOutputChannels() override { return 2; }

    void prepareToProcess(number sampleRate, Index maxBlockSize, bool force) override;
    void process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                 Index frameCount) override;

    // The state object is neither read nor filled, so it stays as the caller passed it.
    void getPreset(PatcherStateInterface&) override {}
    void setPreset(MillisecondTime, PatcherStateInterface&) override {}
    DataRefIndex getNumDataRefs() override { return 0; }
    // getNumDataRefs is zero, so every index yields null.
    DataRef* getDataRef(DataRefIndex) override { return nullptr; }
    ParameterIndex getNumSignalInParameters() override { return 0; }
    ParameterIndex getNumSignalOutParameters() override { return 0; }
    // The empty string is how PatcherInterface marks a tag the patch does not name, so every tag
    // counts as unnamed.
    ConstCharPointer resolveTag(MessageTag) override { return ""; }
    MessageIndex getNumMessages() override { return 0; }
    const MessageInfo* getMessageInfo(MessageIndex index) override;
    // Both report zero until prepareToProcess stores the values; force is ignored, so each prepare
    // overwrites them.
    Index getMaxBlockSize() override { return maxBlockSize_; }
    number getSampleRate() override { return sampleRate_; }
    bool hasFixedVectorSize() override { return false; }
    void sendParameter(ParameterIndex, bool) override {}

    void processMidiEvent(MillisecondTime, MidiPort, ConstByteArray, Index) override {}
    void processClockEvent(MillisecondTime, ClockIndex, bool, ParameterValue) override {}
    // Overrides the base, which forwards to setParameterValueNormalized and setParameterValue, so
    // parameter events sent here change nothing.
    void processNormalizedParameterEvent(ParameterIndex, ParameterValue, MillisecondTime) override {}
    void processParameterEvent(ParameterIndex, ParameterValue, MillisecondTime) override {}
    void processOutletEvent(EngineLink*, OutletIndex, ParameterValue, MillisecondTime) override {}
    void processOutletAtCurrentTime(EngineLink*, OutletIndex, ParameterValue) override {}
    void processDataViewUpdate(DataRefIndex, MillisecondTime) override {}
    void processNumMessage(MessageTag, MessageTag, MillisecondTime, number) override {}
    void processListMessage(MessageTag, MessageTag, MillisecondTime, const list&) override {}
    void processBangMessage(MessageTag, MessageTag, MillisecondTime) override {}
    void processTempoEvent(MillisecondTime, Tempo) override {}
    void processTransportEvent(MillisecondTime, TransportState) override {}
    void processBeatTimeEvent(MillisecondTime, BeatTime) override {}
    void processTimeSignatureEvent(MillisecondTime, TimeSignatureValue, TimeSignatureValue) override {}

private:
    number sampleRate_ = 0;
    Index maxBlockSize_ = 0;
};

} // namespace patchrt
