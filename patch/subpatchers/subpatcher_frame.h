#pragma once

#include "patch/main/mainpatch.h"

#include "runtime/events/message_info.h"

namespace patchrt {

// What all 27 subpatchers share: no parameters, data references, presets or messages of their
// own, a link to the main patcher, their own time step, and the frame of prepareToProcess and
// process into which each family plugs its signal work. Only the main patcher drives them, from
// inside its own calls.
class mainpatch::SubpatcherFrame : public PatcherInterfaceImpl {
public:
    ~SubpatcherFrame() override = default;

    // ---- parameters: none ----
    ParameterIndex getNumParameters() override { return 0; }
    ConstCharPointer getParameterName(ParameterIndex) override { return "bogus"; }
    ConstCharPointer getParameterId(ParameterIndex) override { return "bogus"; }
    void getParameterInfo(ParameterIndex, ParameterInfo*) override {}
    ParameterValue getParameterValue(ParameterIndex) override { return 0; }
    void setParameterValue(ParameterIndex, ParameterValue, MillisecondTime) override {}
    ParameterValue convertToNormalizedParameterValue(ParameterIndex, ParameterValue value) override { return value; }
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex, ParameterValue normalizedValue) override;
    ParameterValue constrainParameterValue(ParameterIndex, ParameterValue value) override { return value; }
    // Reports through the main patcher, shifted by this subpatcher's parameter offset.
    void sendParameter(ParameterIndex index, bool ignoreValue) override;

    // ---- patch object ----
    void initialize() override {}
    Index getNumMidiInputPorts() override { return 0; }
    Index getNumMidiOutputPorts() override { return 0; }
    Index getNumInputChannels() override { return 0; }
    Index getNumOutputChannels() override { return 0; }
    void prepareToProcess(number sampleRate, Index maxBlockSize, bool force) override;
    void process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                 Index frameCount) override;
    // The frame of process as the main patcher drives it, with the block's time that it read once
    // from the engine: every subpatcher starts its block at that time, offset 0.
    void processBlock(MillisecondTime blockTime, ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput,
                      Index numOutputs, Index frameCount)
    {
        beginBlock(blockTime, frameCount);
        processSignals(audioInput, numInputs, audioOutput, numOutputs, frameCount);
        _sampleCounter += static_cast<std::int64_t>(frameCount);
    }
    // The block of a stage with no signal work of its own: only its time and counter move.
    void passBlock(MillisecondTime blockTime, Index frameCount)
    {
        beginBlock(blockTime, frameCount);
        _sampleCounter += static_cast<std::int64_t>(frameCount);
    }

    void getPreset(PatcherStateInterface&) override {}
    void setPreset(MillisecondTime, PatcherStateInterface&) override {}
    DataRefIndex getNumDataRefs() override { return 0; }
    DataRef* getDataRef(DataRefIndex) override { return nullptr; }
    ParameterIndex getNumSignalInParameters() override { return 0; }
    ParameterIndex getNumSignalOutParameters() override { return 0; }
    // Null: no name. Only the quantizer names its objects.
    ConstCharPointer resolveTag(MessageTag) override { return nullptr; }
    MessageIndex getNumMessages() override { return 0; }
    const MessageInfo* getMessageInfo(MessageIndex) override;
    Index getMaxBlockSize() override { return _maxBlockSize; }
    number getSampleRate() override { return _sampleRate; }
    bool hasFixedVectorSize() override { return false; }

    // The main patcher once linked, else null.
    virtual PatcherInterface* getPatcher() { return _parent; }

    // ---- events: a family overrides what it handles; the rest is ignored ----
    void processMidiEvent(MillisecondTime, MidiPort, ConstByteArray, Index) override {}
    void processClockEvent(MillisecondTime, ClockIndex, bool, ParameterValue) override {}
    void processOutletEvent(EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) override;
    void processOutletAtCurrentTime(EngineLink*, OutletIndex, ParameterValue) override {}
    void processDataViewUpdate(DataRefIndex, MillisecondTime) override {}
    void processNumMessage(MessageTag, MessageTag, MillisecondTime, number) override {}
    void processListMessage(MessageTag, MessageTag, MillisecondTime, const list&) override {}
    void processBangMessage(MessageTag, MessageTag, MillisecondTime) override {}
    void processTempoEvent(MillisecondTime, Tempo) override {}
    void processTransportEvent(MillisecondTime, TransportState) override {}
    void processBeatTimeEvent(MillisecondTime, BeatTime) override {}
    void processTimeSignatureEvent(MillisecondTime, TimeSignatureValue, TimeSignatureValue) override {}

    // ---- links, set by the main patcher when it creates the subpatcher ----
    void link(EngineInterface* engine, mainpatch* parent);
    void setParameterOffset(ParameterIndex offset) { _parameterOffset = offset; }
    ParameterIndex parameterOffset() const { return _parameterOffset; }
    mainpatch* parent() const { return _parent; }

    // ---- time step ----
    void setCurrentTime(MillisecondTime time);
    MillisecondTime currentTime() const { return _currentTime; }
    SampleIndex sampleOffset() const { return _sampleOffset; }
    Index blockSize() const { return _blockSize; }
    std::int64_t sampleCounter() const { return _sampleCounter; }

protected:
    SubpatcherFrame() = default;

    // Family hooks of the prepare and process frames.
    // Grows every per-block signal buffer of the family from oldSize to newSize samples (resizeSignal).
    virtual void resizeSignalBuffers(Index /*oldSize*/, Index /*newSize*/) {}
    // The voices and filters treat a set force flag as a change.
    virtual bool forceCountsAsChange() const { return false; }
    // The family's own steps after the frame's prepare steps; `changed` as the frame counted it.
    virtual void prepareFamily(bool /*changed*/) {}
    // The family's signal work for one block (the voices and filters).
    virtual void processSignals(ConstSampleArray /*audioInput*/, Index /*numInputs*/, SampleArray /*audioOutput*/,
                                Index /*numOutputs*/, Index /*frameCount*/)
    {
    }

    mainpatch* _parent = nullptr;
    MillisecondTime _currentTime = 0;
    SampleIndex _sampleOffset = 0;
    Index _blockSize = 0;
    Index _maxBlockSize = 0;
    number _sampleRate = 44100;
    number _invSampleRate = 1.0 / 44100;
    std::int64_t _sampleCounter = 0;
    bool _buffersAllocated = false;
    ParameterIndex _parameterOffset = 0;

private:
    // The time step to the engine's own time: offset 0 (what setCurrentTime works out for it).
    void beginBlock(MillisecondTime blockTime, Index frameCount)
    {
        _blockSize = frameCount;
        _currentTime = blockTime;
        _sampleOffset = 0;
    }

    Index _signalCapacity = 0; // samples each family buffer holds
};

} // namespace patchrt
