/*
 * Runs the patch's audio: prepareToProcess sizes the scratch buffers and resets transport, looper
 * and master state on change, and process renders one block. A block runs the looper, renders any
 * master gain ramps, passes each group's voice through its filter, sums the sounding groups
 * through the left and right ramps into the outputs, and meters every group and the master. A due
 * meter report rides on a clock to meterReport, which folds it into the GroupRms list it sends.
 */
#include "patch/main/mainpatch.h"

#include "patch/common/clock_ids.h"
#include "patch/sound/gain_law.h"
#include "patch/main/list_helpers.h"
#include "patch/subpatchers/subpatchers.h"

#include "runtime/events/message_tag.h"
#include "runtime/core/platform_interface.h"
#include "runtime/engine/resize_signal.h"

#include <algorithm>
#include <iterator>

namespace patchrt {

namespace {

constexpr MessageTag kGroupRmsTag = messageTagHash("GroupRms");

// Meter numbers in block order: groups 1 to 6, master, groups 7 and 8.
constexpr int kMasterMeter = MasterOutput::kMasterMeter;
// Example: group 6 maps to meter 5 and group 7 to meter 7, leaving meter 6 between them.
int meterOfGroup(int group)
{
    return group <= 6 ? group - 1 : group;
}

} // namespace

void mainpatch::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    // Buffers grow only when the maximum block size grows or none are allocated yet; a smaller
    // maximum keeps the larger buffers.
    if (maxBlockSize > _maxBlockSize || !signal.buffersAllocated) {
        resizeTransportTables(maxBlockSize);
        looper.prepare(maxBlockSize);
        for (SampleValue*& buffer : signal.buffers)
            buffer = resizeSignal(buffer, signal.bufferSize, maxBlockSize);
        signal.bufferSize = maxBlockSize;
        signal.buffersAllocated = true;
    }
    bool changed = force;
    // A change of rate or maximum block size also resets the current block size and counts as a
    // change.
    if (sampleRate != _sampleRate || maxBlockSize != _maxBlockSize) {
        _blockSize = _maxBlockSize = maxBlockSize;
        _sampleRate = sampleRate;
        signal.invSampleRate = 1 / sampleRate;
        changed = true;
    }
    // Transport tables, looper cycle and master state are reset on the first prepare, on any
    // change, and when forced.
    if (changed || !signal.preparedOnce) {
        resetTransportTables();
        looper.resetCycle();
        signal.master.prepare(_sampleRate);
        signal.preparedOnce = true;
    }
    for (SubpatcherFrame* sub : _subpatchers)
        sub->prepareToProcess(sampleRate, maxBlockSize, force);
}

void mainpatch::freeSignalBuffers()
{
    for (SampleValue*& buffer : signal.buffers) {
        if (buffer)
            platformInterface->free(buffer);
        buffer = nullptr;
    }
}

void mainpatch::meterBlock(int meter, const SampleValue* left, const SampleValue* right, Index n)
{
    LevelMeter& m = signal.master.meters[meter];
    // A null left channel stands for a silent block. A true result means a report is due, and its
    // value rides on a clock that processClockEvent hands back to meterReport.
    if (left ? m.processBlock(left, right, n) : m.processSilentBlock(n)) {
        // The report falls at the start of the next block.
        const MillisecondTime next = getEngine()->getCurrentTime() + static_cast<number>(n) * 1000 / _sampleRate;
        getEngine()->scheduleClockEventWithValue(this, clockid::kMeterReport[meter], next, m.reportValue());
    }
}

void mainpatch::groupChain(int group, SubpatcherFrame* gainStage, MillisecondTime blockTime)
{
    SampleValue** b = signal.buffers;
    GroupVoiceSubpatcher* voice = voiceOfGroup(group);
    GroupFilterSubpatcher* filter = filterOfGroup(group);
    const bool voiceIdle = voice->idle();
    // A group is skipped only when its voice is idle and its filter has settled; a ringing filter
    // keeps it sounding.
    const bool sounds = !(voiceIdle && filter->settled());
    signal.groupSounds[group - 1] = sounds;
    if (sounds) {
        SampleValue* const voiceOut[2] = {b[SignalState::kVoiceLeft], b[SignalState::kVoiceRight]};
        const SampleValue* const filterIn[2] = {voiceOut[0], voiceOut[1]};
        SampleValue* const filterOut[2] = {b[SignalState::kFilterLeft1 + group - 1],
                                           b[SignalState::kFilterRight1 + group - 1]};
        voice->processBlock(blockTime, nullptr, 0, voiceOut, 2, _blockSize);
        filter->processBlock(blockTime, filterIn, 2, filterOut, 2, _blockSize);
        // The voice was idle before this block, so the filter only played its tail, and
        // endQuietTail is called after it.
        if (voiceIdle)
            filter->endQuietTail();
    } else {
        voice->skipIdleBlock(blockTime, _blockSize);
        filter->skipSilentBlock(blockTime, _blockSize);
    }
    if (gainStage)
        gainStage->passBlock(blockTime, _blockSize);
}

void mainpatch::groupMeter(int group)
{
    const SampleValue* left = nullptr;
    const SampleValue* right = nullptr;
    // A skipped group's buffers are not read; the meter is given a silent block instead.
    if (signal.groupSounds[group - 1]) {
        left = signal.buffers[SignalState::kFilterLeft1 + group - 1];
        right = signal.buffers[SignalState::kFilterRight1 + group - 1];
    }
    meterBlock(meterOfGroup(group), left, right, _blockSize);
}

void mainpatch::mixGroups(int firstBuffer, const SampleValue* ramp, SampleValue* out, Index n)
{
    // The sum runs in group order from +0. Adding a zero of either sign to it changes nothing (it is
    // never -0: x + -x rounds to +0), so silent groups are left out.
    const SampleValue* sounding[8];
    int count = 0;
    for (int g = 0; g < 8; ++g)
        if (signal.groupSounds[g])
            sounding[count++] = signal.buffers[firstBuffer + g];
    // Zero times the ramp, not a plain 0, so the output equals what the summing loop gives for an
    // empty sum, sign of zero included.
    if (count == 0) {
        for (Index i = 0; i < n; ++i)
            out[i] = SampleValue(0) * ramp[i];
        return;
    }
    for (Index i = 0; i < n; ++i) {
        SampleValue sum = 0;
        for (int g = 0; g < count; ++g)
            sum += sounding[g][i];
        out[i] = sum * ramp[i];
    }
}

void mainpatch::mixMaster(SampleValue* out1, SampleValue* out2, Index n, bool gainsHeld)
{
    SampleValue** b = signal.buffers;
    SampleValue* left = b[SignalState::kLeftOut];
    SampleValue* right = b[SignalState::kRightOut];
    const MasterOutput& master = signal.master;
    const bool anySounds =
        std::find(std::begin(signal.groupSounds), std::end(signal.groupSounds), true) != std::end(signal.groupSounds);
    if (!anySounds && gainsHeld) {
        // Every sample of a channel is zero times its held gain: one value for the block.
        const SampleValue l = SampleValue(0) * master.leftRamp.value();
        const SampleValue r = SampleValue(0) * master.rightRamp.value();
        std::fill(out1, out1 + n, l);
        if (l == 0 && r == 0) {
            meterBlock(kMasterMeter, nullptr, nullptr, n); // a zero of either sign raises no peak
        } else {
            // The constant values are written to the mix buffers so the meter can read them.
            std::fill(left, left + n, l);
            std::fill(right, right + n, r);
            meterBlock(kMasterMeter, left, right, n);
        }
        std::fill(out2, out2 + n, r);
        return;
    }
    if (gainsHeld) {
        // Held gains are spread over the ramp buffers so mixGroups multiplies every sample the
        // same way in both cases.
        std::fill(b[SignalState::kLeftRamp], b[SignalState::kLeftRamp] + n, master.leftRamp.value());
        std::fill(b[SignalState::kRightRamp], b[SignalState::kRightRamp] + n, master.rightRamp.value());
    }
    mixGroups(SignalState::kFilterLeft1, b[SignalState::kLeftRamp], left, n);
    std::copy(left, left + n, out1);
    mixGroups(SignalState::kFilterRight1, b[SignalState::kRightRamp], right, n);
    meterBlock(kMasterMeter, left, right, n);
    std::copy(right, right + n, out2);
}

void mainpatch::process(ConstSampleArray, Index, SampleArray audioOutput, Index numOutputs, Index frameCount)
{
    // The engine never hands over more than the prepared maximum (it slices longer blocks).
    const Index n = frameCount;
    _blockSize = n;
    // No event is dispatched while the block runs, so the engine's time holds for all of it.
    const MillisecondTime blockTime = getEngine()->getCurrentTime();
    setCurrentTime(blockTime);

    SampleValue** b = signal.buffers;
    // A missing or null output channel is routed to the discard buffer so the code below writes
    // without checks.
    SampleValue* out1 = numOutputs >= 1 && audioOutput[0] ? audioOutput[0] : b[SignalState::kDiscard];
    SampleValue* out2 = numOutputs >= 2 && audioOutput[1] ? audioOutput[1] : b[SignalState::kDiscard];

    looperBlock(n);

    p_01->passBlock(blockTime, n);

    // Held master gains are written out only if some group sounds (mixMaster); a held line
    // finishes no ramp.
    MasterOutput& master = signal.master;
    // Gains count as held when neither ramp has segments left; otherwise both ramps are rendered
    // into the ramp buffers for this block.
    const bool gainsHeld = master.leftRamp.segmentCount() == 0 && master.rightRamp.segmentCount() == 0;
    if (!gainsHeld) {
        const double blockStart = static_cast<double>(signal.sampleCounter);
        bool leftDone = false, rightDone = false;
        master.renderRamps(b[SignalState::kLeftRamp], b[SignalState::kRightRamp], n, blockStart, leftDone, rightDone);
        // A ramp that finished in this block schedules its done clock at the next block's start,
        // where processClockEvent consumes it.
        const MillisecondTime nextBlock = blockTime + static_cast<number>(n) * 1000 / _sampleRate;
        if (leftDone)
            getEngine()->scheduleClockEvent(this, clockid::kMasterRampLeftDone, nextBlock);
        if (rightDone)
            getEngine()->scheduleClockEvent(this, clockid::kMasterRampRightDone, nextBlock);
    }

    p_02->passBlock(blockTime, n);

    groupChain(1, p_05, blockTime);
    groupChain(2, p_08, blockTime);
    groupMeter(1);
    groupMeter(2);
    groupChain(3, p_11, blockTime);
    groupChain(4, p_14, blockTime);
    p_15->passBlock(blockTime, n);
    groupMeter(3);
    groupMeter(4);
    groupChain(5, p_18, blockTime);
    groupChain(6, p_21, blockTime);
    groupMeter(5);
    groupMeter(6);
    groupChain(7, p_24, blockTime);
    groupChain(8, nullptr, blockTime);

    mixMaster(out1, out2, n, gainsHeld);

    p_27->passBlock(blockTime, n);
    // Groups 7 and 8 are metered after the master mix, which writes only the output, mix and ramp
    // buffers, not their filter buffers.
    groupMeter(7);
    groupMeter(8);

    endOfBlockTransportStep();
    // The counter advances after the block, so ramps rendered and master gains set during the next
    // block measure from its first sample.
    signal.sampleCounter += n;
}

void mainpatch::displaySetup()
{
    // The display objects' own messages are not sent: nothing in the system acts on them.
    dataRefs[kLooperRef]->setZeroFillPending(true);
    // Each of the 28 kit references from kFirstKitRef is marked for a zero fill, as is the
    // looper's.
    for (int s = 0; s < 28; ++s)
        dataRefs[kFirstKitRef + s]->setZeroFillPending(true);
    for (int g = 1; g <= 8; ++g)
        filterOfGroup(g)->copyQConstantToInput();
    signal.master.initialize();
    signal.groupRms = zeroList9();
}

void mainpatch::barRateFromTempo()
{
    const number tempo = tempoAt(_currentTime);
    // Example: tempo 120 gives a beat of 0.5 s and a bar rate of 1 / (4 * 0.5) = 0.5 bars per
    // second.
    const number beat = tempo != 0 ? 60 / tempo : 0;
    signal.barRate = 1 / (4 * beat);
}

void mainpatch::meterReport(int meter, number value)
{
    if (meter < 0 || meter >= MasterOutput::kMeterCount)
        return;
    const number level = signal.master.applyReport(meter, value);
    // The level replaces this meter's entry and the whole list is sent out on GroupRms at each
    // report.
    signal.groupRms[static_cast<std::uint64_t>(MasterOutput::groupRmsIndex(meter))] = level;
    getEngine()->sendListMessage(kGroupRmsTag, 0, signal.groupRms, _currentTime);
}

void mainpatch::setMasterGainLeft(number v)
{
    // The sample counter and the event's offset in the block fix the sample at which the new gain
    // begins.
    signal.master.setMasterGainLeft(v, static_cast<double>(signal.sampleCounter), static_cast<double>(_sampleOffset),
                                    _sampleRate);
}

void mainpatch::setMasterGainRight(number v)
{
    signal.master.setMasterGainRight(v, static_cast<double>(signal.sampleCounter), static_cast<double>(_sampleOffset),
                                     _sampleRate);
}

} // namespace patchrt
