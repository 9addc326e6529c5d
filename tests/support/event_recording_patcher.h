/*
 * Declares a test patch that answers the patcher interface with small fixed values and logs the
 * calls a test inspects. Parameter get and set, the two normalisation conversions and every event
 * and message handler are defined out of line, and each writes one line into calls through record.
 * The remaining members answer inline with constants or do nothing. A test installs the patch,
 * drives the runtime, then reads calls, values and initializeCount.
 */
#pragma once

#include <string>
#include <vector>

#include "runtime/engine/patcher_interface_impl.h"

namespace tromvelix::test {

// A patch that writes one line per call it receives, keeping the runtime's
// shared defaults wherever a patch may keep them. Four parameters; a value
// v is v / 10 normalised.
class EventRecordingPatcher : public patchrt::PatcherInterfaceImpl {
public:
    // The name begins every recorded line, for example "patch midi @5 port 0 144".
    explicit EventRecordingPatcher(std::string name = "patch") : name_(std::move(name)) {}

    // One line per recorded call, in arrival order; nothing in the class clears it, so a test
    // clears it between phases.
    std::vector<std::string> calls;
    // Storage for parameters 0 to 3, used by getParameterValue and setParameterValue; it is
    // public, so a test can seed values directly.
    double values[4] = {0, 0, 0, 0};
    // Counts calls to initialize, which are never written to calls.
    int initializeCount = 0;

    // The count of four must match the size of values and the index checks in getParameterValue
    // and setParameterValue.
    patchrt::ParameterIndex getNumParameters() override { return 4; }
    // Every parameter shares the name and id "p", and getParameterInfo leaves the info it is given
    // untouched.
    patchrt::ConstCharPointer getParameterName(patchrt::ParameterIndex) override { return "p"; }
    patchrt::ConstCharPointer getParameterId(patchrt::ParameterIndex) override { return "p"; }
    void getParameterInfo(patchrt::ParameterIndex, patchrt::ParameterInfo*) override {}
    patchrt::ParameterValue getParameterValue(patchrt::ParameterIndex index) override;
    void setParameterValue(patchrt::ParameterIndex index, patchrt::ParameterValue value,
                           patchrt::MillisecondTime time) override;
    patchrt::ParameterValue convertToNormalizedParameterValue(patchrt::ParameterIndex index,
                                                              patchrt::ParameterValue value) override;
    patchrt::ParameterValue convertFromNormalizedParameterValue(patchrt::ParameterIndex index,
                                                                patchrt::ParameterValue normalized) override;

    void initialize() override { ++initializeCount; }
    patchrt::Index getNumMidiInputPorts() override { return 1; }
    patchrt::Index getNumMidiOutputPorts() override { return 1; }
    patchrt::Index getNumInputChannels() override { return 0; }
    patchrt::Index getNumOutputChannels() override { return 2; }
    // Preparing and processing do nothing, so the patch produces no audio and output buffers keep
    // whatever the caller put in them.
    void prepareToProcess(patchrt::number, patchrt::Index, bool) override {}
    void process(patchrt::ConstSampleArray, patchrt::Index, patchrt::SampleArray, patchrt::Index,
                 patchrt::Index) override
    {
    }

    void getPreset(patchrt::PatcherStateInterface&) override {}
    void setPreset(patchrt::MillisecondTime, patchrt::PatcherStateInterface&) override {}
    patchrt::DataRefIndex getNumDataRefs() override { return 0; }
    patchrt::DataRef* getDataRef(patchrt::DataRefIndex) override { return nullptr; }
    patchrt::ParameterIndex getNumSignalInParameters() override { return 0; }
    patchrt::ParameterIndex getNumSignalOutParameters() override { return 0; }
    patchrt::ConstCharPointer resolveTag(patchrt::MessageTag) override { return ""; }
    patchrt::MessageIndex getNumMessages() override { return 0; }
    const patchrt::MessageInfo* getMessageInfo(patchrt::MessageIndex) override { return nullptr; }
    // Reports a block size and sample rate of 0 whatever prepareToProcess was given, because
    // neither is stored.
    patchrt::Index getMaxBlockSize() override { return 0; }
    patchrt::number getSampleRate() override { return 0; }
    bool hasFixedVectorSize() override { return false; }
    void sendParameter(patchrt::ParameterIndex, bool) override {}

    void processMidiEvent(patchrt::MillisecondTime time, patchrt::MidiPort port, patchrt::ConstByteArray data,
                          patchrt::Index length) override;
    void processClockEvent(patchrt::MillisecondTime time, patchrt::ClockIndex index, bool hasValue,
                           patchrt::ParameterValue value) override;
    void processOutletEvent(patchrt::EngineLink* sender, patchrt::OutletIndex index, patchrt::ParameterValue value,
                            patchrt::MillisecondTime time) override;
    // The out-of-line definition ignores the sender and records only the index and the value.
    void processOutletAtCurrentTime(patchrt::EngineLink*, patchrt::OutletIndex, patchrt::ParameterValue) override;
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
    // Each line is the name, one space, then the handler's own text.
    void record(const std::string& line) { calls.push_back(name_ + " " + line); }
    std::string name_;
};

// Shortest round-trip text of a number ("2", "0.5", "-1").
std::string numberText(double value);

} // namespace tromvelix::test
