/*
 * Records, as text lines with the time each carried, every event entry, preparation,
 * initialisation and preset call the engine makes into a test patch, and the MIDI and clock calls
 * into a second target. Each entry point formats its arguments with the shared text helpers and
 * passes them to recordCall, which appends to the recorder's calls and then runs its onEvent
 * reaction, so a reaction can cause further calls. Parameter values sit in values, one per
 * described parameter. The process method itself records nothing; it counts blocks and writes
 * fixed output levels.
 */
#include "tests/support/recording_patch.h"

#include <algorithm>
#include <cstdio>

#include "runtime/engine/patcher_state.h"
#include "tests/support/event_recording_patcher.h"

namespace tromvelix::test {

using namespace patchrt;

std::string timedText(const RecordedCall& call)
{
    return call.text + " @" + numberText(call.time);
}

std::vector<std::string> timedTexts(const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls)
        texts.push_back(timedText(call));
    return texts;
}

// Zero-padded to eight hex digits, so tag 0x1f prints as "0x0000001f".
std::string tagText(MessageTag tag)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(tag));
    return buffer;
}

// Each byte takes " %02x", three characters plus the terminator in the 4-byte buffer; bytes 0x90
// 0x3c 0x64 give "midi 90 3c 64", and length 0 gives just "midi".
std::string midiText(ConstByteArray data, Index length)
{
    std::string text = "midi";
    for (Index position = 0; position < length; ++position) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, " %02x", static_cast<unsigned>(data[position]));
        text += buffer;
    }
    return text;
}

// An empty payload prints only "list" and the tag.
std::string listText(MessageTag tag, const list& payload)
{
    std::string text = "list " + tagText(tag);
    for (std::uint64_t position = 0; position < payload.length; ++position)
        text += " " + numberText(payload[position]);
    return text;
}

namespace {

// The copy handed to the reaction stays valid when the reaction records more calls.
template <typename Recorder>
void recordCall(Recorder& recorder, RecordedCall call)
{
    // The call is stored before the reaction runs, so the reaction sees it as the last entry and
    // anything it records lands after it.
    recorder.calls.push_back(std::move(call));
    if (recorder.onEvent) {
        const RecordedCall recorded = recorder.calls.back();
        recorder.onEvent(recorder, recorded);
    }
}

// "clock 2" without a value, "clock 2 " plus the number when hasValue is set.
std::string clockText(ClockIndex index, bool hasValue, ParameterValue value)
{
    std::string text = "clock " + std::to_string(index);
    if (hasValue)
        text += " " + numberText(value);
    return text;
}

} // namespace

// Seeds values from each parameter's initial value, so values[i] belongs to parameters[i].
RecordingPatch::RecordingPatch(std::vector<Parameter> parameters) : parameters(std::move(parameters))
{
    for (const Parameter& parameter : this->parameters)
        values.push_back(parameter.initial);
}

RecordingPatch::~RecordingPatch()
{
    // Lets a test observe destruction after the object is gone; the pointed-to bool must outlive
    // the patch.
    if (destroyedFlag != nullptr)
        *destroyedFlag = true;
}

DataRef* RecordingPatch::dataRef(const std::string& name) const
{
    for (const auto& ref : dataRefs) {
        if (name == ref->getName())
            return ref.get();
    }
    return nullptr;
}

bool RecordingPatch::hasParameter(ParameterIndex index)
{
    // Parameters may be described after construction: values follow them.
    for (std::size_t position = values.size(); position < parameters.size(); ++position)
        values.push_back(parameters[position].initial);
    // Negative indices are rejected, and the range check comes after the extension so every
    // accepted index has a stored value.
    return index >= 0 && static_cast<std::size_t>(index) < parameters.size();
}

void RecordingPatch::record(std::string text, MillisecondTime time)
{
    recordCall(*this, RecordedCall{std::move(text), time});
}

// ---- Parameters ----

ParameterIndex RecordingPatch::getNumParameters()
{
    return static_cast<ParameterIndex>(parameters.size());
}

ConstCharPointer RecordingPatch::getParameterName(ParameterIndex index)
{
    // Name and id are both the parameter's id; the pointer refers into parameters and an unknown
    // index yields an empty string.
    return hasParameter(index) ? parameters[static_cast<std::size_t>(index)].id.c_str() : "";
}

ConstCharPointer RecordingPatch::getParameterId(ParameterIndex index)
{
    return getParameterName(index);
}

void RecordingPatch::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    // A null info is ignored rather than written.
    if (!hasParameter(index) || info == nullptr)
        return;
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    info->min = parameter.min;
    info->max = parameter.max;
    info->initialValue = parameter.initial;
}

ParameterValue RecordingPatch::getParameterValue(ParameterIndex index)
{
    return hasParameter(index) ? values[static_cast<std::size_t>(index)] : 0;
}

void RecordingPatch::setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    // Recorded before any check, so calls with unknown indices or unchanged values still appear in
    // calls.
    record("param " + std::to_string(index) + " " + numberText(value), time);
    if (!hasParameter(index))
        return;
    // Clamped first: setting 5 on a 0..1 parameter stores 1, and setting 1 again counts as
    // unchanged.
    const ParameterValue constrained = constrainParameterValue(index, value);
    double& stored = values[static_cast<std::size_t>(index)];
    const bool changed = constrained != stored;
    stored = constrained;
    // With reportChanges every stored value is sent to the engine, even an unchanged one, but only
    // a real change touches the preset.
    if (reportChanges) {
        sendParameter(index, false);
        if (changed)
            engine().presetTouched();
    }
}

ParameterValue RecordingPatch::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    if (!hasParameter(index))
        return 0;
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    // Range 0..10 maps 2.5 to 0.25; no clamping is applied.
    return (value - parameter.min) / (parameter.max - parameter.min);
}

ParameterValue RecordingPatch::convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalized)
{
    if (!hasParameter(index))
        return 0;
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    // The inverse mapping: 0.25 on range 0..10 gives 2.5.
    return parameter.min + normalized * (parameter.max - parameter.min);
}

ParameterValue RecordingPatch::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    if (!hasParameter(index))
        return value;
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    // Value -3 on range 0..1 gives 0; an unknown index passes the value through untouched.
    return std::min(parameter.max, std::max(parameter.min, value));
}

void RecordingPatch::sendParameter(ParameterIndex index, bool ignoreValue)
{
    // Sends the stored value, not the last requested one; engine() dereferences getEngine(), so an
    // engine must be installed.
    engine().notifyParameterValueChanged(index, getParameterValue(index), ignoreValue);
}

// ---- Lifecycle ----

void RecordingPatch::initialize()
{
    // Without an engine the call is stamped 0. Data refs are rebuilt from references on each
    // initialisation, each indexed by its position, so earlier DataRef pointers do not survive.
    record("initialize", getEngine() != nullptr ? engine().getCurrentTime() : 0);
    dataRefs.clear();
    for (std::size_t position = 0; position < references.size(); ++position) {
        const Reference& reference = references[position];
        auto ref = std::make_unique<DataRef>(reference.name.c_str(), reference.internal, nullptr, "buffer");
        ref->setIndex(static_cast<DataRefIndex>(position));
        // Untyped references keep the DataRef's default type; typed ones get their channel count
        // and a sample rate of 44100.
        if (reference.type != DataType::Untyped) {
            DataType type;
            type.type = reference.type;
            type.channels = reference.channels;
            type.samplerate = 44100;
            ref->setType(type);
        }
        dataRefs.push_back(std::move(ref));
    }
    // Runs after the refs exist, so the reaction can look them up through dataRef.
    if (onInitialize)
        onInitialize(*this);
}

void RecordingPatch::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    // " force" is appended only when the preparation is forced.
    record("prepare " + numberText(sampleRate) + " " + std::to_string(maxBlockSize) + (force ? " force" : ""),
           getEngine() != nullptr ? engine().getCurrentTime() : 0);
    sampleRate_ = sampleRate;
    maxBlockSize_ = maxBlockSize;
}

void RecordingPatch::process(ConstSampleArray, Index numInputs, SampleArray output, Index numOutputs, Index frameCount)
{
    // Counters are updated before onProcess, so the reaction sees this block's frame count and
    // time, and can still change outputLevel before the fill.
    ++processCount;
    lastFrameCount = frameCount;
    largestFrameCount = std::max(largestFrameCount, frameCount);
    lastInputCount = numInputs;
    lastOutputCount = numOutputs;
    lastProcessTime = getEngine() != nullptr ? engine().getCurrentTime() : 0;
    if (onProcess)
        onProcess(*this);
    // With outputLevel 0.25 and two outputs, channel 0 holds 0.25 and channel 1 holds 0.5; input
    // is never read.
    for (Index channel = 0; channel < numOutputs; ++channel)
        std::fill(output[channel], output[channel] + frameCount, outputLevel * static_cast<double>(channel + 1));
}

void RecordingPatch::getPreset(PatcherStateInterface& state)
{
    record("getPreset", getEngine() != nullptr ? engine().getCurrentTime() : 0);
    for (std::size_t index = 0; index < parameters.size(); ++index)
        state.add(parameters[index].id.c_str(), values[index]);
}

void RecordingPatch::setPreset(MillisecondTime time, PatcherStateInterface& state)
{
    record("setPreset", time);
    // Restores through setParameterValue, so each restored value is recorded as a "param" line
    // after "setPreset", clamped and reported like any set; ids absent from the state are skipped.
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const char* id = parameters[index].id.c_str();
        if (state.containsValue(id))
            setParameterValue(static_cast<ParameterIndex>(index), state.getNumber(id), time);
    }
}

DataRefIndex RecordingPatch::getNumDataRefs()
{
    return static_cast<DataRefIndex>(dataRefs.size());
}

DataRef* RecordingPatch::getDataRef(DataRefIndex index)
{
    // Out-of-range indices, negative ones included, give null.
    if (index < 0 || static_cast<std::size_t>(index) >= dataRefs.size())
        return nullptr;
    return dataRefs[static_cast<std::size_t>(index)].get();
}

// ---- Event entries ----

void RecordingPatch::processMidiEvent(MillisecondTime time, MidiPort, ConstByteArray data, Index length)
{
    record(midiText(data, length), time);
}

void RecordingPatch::processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value)
{
    record(clockText(index, hasValue, value), time);
}

void RecordingPatch::processOutletEvent(EngineLink*, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    // The sender is ignored; only outlet index and value are recorded.
    record("outlet " + std::to_string(index) + " " + numberText(value), time);
}

void RecordingPatch::processOutletAtCurrentTime(EngineLink*, OutletIndex index, ParameterValue value)
{
    // Carries no time of its own, so the engine's current time (or 0) stamps it.
    record("outlet now " + std::to_string(index) + " " + numberText(value),
           getEngine() != nullptr ? engine().getCurrentTime() : 0);
}

void RecordingPatch::processDataViewUpdate(DataRefIndex index, MillisecondTime time)
{
    record("dataview " + std::to_string(index), time);
}

void RecordingPatch::processNumMessage(MessageTag tag, MessageTag, MillisecondTime time, number payload)
{
    // The object id is not recorded; only the tag and payload.
    record("num " + tagText(tag) + " " + numberText(payload), time);
}

void RecordingPatch::processListMessage(MessageTag tag, MessageTag, MillisecondTime time, const list& payload)
{
    record(listText(tag, payload), time);
}

void RecordingPatch::processBangMessage(MessageTag tag, MessageTag, MillisecondTime time)
{
    record("bang " + tagText(tag), time);
}

void RecordingPatch::processTempoEvent(MillisecondTime time, Tempo tempo)
{
    record("tempo " + numberText(tempo), time);
}

void RecordingPatch::processTransportEvent(MillisecondTime time, TransportState state)
{
    record("transport " + std::to_string(state), time);
}

void RecordingPatch::processBeatTimeEvent(MillisecondTime time, BeatTime beatTime)
{
    record("beattime " + numberText(beatTime), time);
}

void RecordingPatch::processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue numerator,
                                               TimeSignatureValue denominator)
{
    record("timesig " + std::to_string(numerator) + " " + std::to_string(denominator), time);
}

// ---- A second target ----

void RecordingTarget::processMidiEvent(MillisecondTime time, MidiPort, ConstByteArray data, Index length)
{
    // Goes through the same recordCall as the patch, so the target's onEvent reaction behaves the
    // same way.
    recordCall(*this, RecordedCall{midiText(data, length), time});
}

void RecordingTarget::processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value)
{
    recordCall(*this, RecordedCall{clockText(index, hasValue, value), time});
}

} // namespace tromvelix::test
