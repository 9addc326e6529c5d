/*
 * A patch's interface is built in layers: parameter access, then channel and MIDI port counts with
 * initialization, then block processing, then lifecycle, presets, data references, message
 * metadata and tag lookup. The engine drives a patch only through the top layer.
 * PatcherInterfaceImpl supplies the shared defaults, and NullPatcher is the empty implementation.
 */
#pragma once

#include "runtime/data/data_ref.h"
#include "runtime/events/message_info.h"
#include "runtime/events/message_tag.h"
#include "runtime/parameters/parameter_interface.h"
#include "runtime/core/types.h"

namespace patchrt {

class PatcherStateInterface;

class BaseInterface : public ParameterInterface {
public:
    virtual void initialize() = 0;
    virtual Index getNumMidiInputPorts() = 0;
    virtual Index getNumMidiOutputPorts() = 0;
    virtual Index getNumInputChannels() = 0;
    virtual Index getNumOutputChannels() = 0;

protected:
    // Protected and non-virtual here; ProcessInterface then declares a virtual destructor, so from
    // ProcessInterface down, deleting through a base pointer runs the derived destructor.
    ~BaseInterface() = default;
};

class ProcessInterface : public BaseInterface {
public:
    virtual void prepareToProcess(number sampleRate, Index maxBlockSize, bool force) = 0;
    virtual void process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                         Index frameCount) = 0;
    virtual ~ProcessInterface() = default;
};

// What the engine drives a patch through.
class PatcherInterface : public ProcessInterface {
public:
    // Deletes the object; the engine calls it on a patch it gives up.
    virtual void destroy() = 0;
    virtual void reservedHook() = 0;
    // PatcherInterfaceImpl leaves handOverState empty and makes initializeWithState just call
    // initialize, ignoring the state.
    virtual void handOverState(PatcherStateInterface& state) = 0;
    virtual void initializeWithState(PatcherStateInterface& state) = 0;
    virtual void getPreset(PatcherStateInterface& state) = 0;
    virtual void setPreset(MillisecondTime time, PatcherStateInterface& state) = 0;
    virtual DataRefIndex getNumDataRefs() = 0;
    virtual DataRef* getDataRef(DataRefIndex index) = 0;
    virtual ParameterIndex getNumSignalInParameters() = 0;
    virtual ParameterIndex getNumSignalOutParameters() = 0;
    // "" for a tag the patch does not name.
    virtual ConstCharPointer resolveTag(MessageTag tag) = 0;
    virtual MessageIndex getNumMessages() = 0;
    virtual const MessageInfo* getMessageInfo(MessageIndex index) = 0;
    virtual Index getMaxBlockSize() = 0;
    virtual number getSampleRate() = 0;
    virtual bool hasFixedVectorSize() = 0;
    virtual void sendParameter(ParameterIndex index, bool ignoreValue) = 0;
    // PatcherInterfaceImpl ignores the first argument and forwards these to getParameterValue and
    // setParameterValue.
    virtual ParameterValue getParameterValueOf(void* ignored, ParameterIndex index) = 0;
    virtual void setParameterValueOf(void* ignored, ParameterIndex index, ParameterValue value,
                                     MillisecondTime time) = 0;
};

} // namespace patchrt
