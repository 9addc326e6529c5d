/*
 * Holds the parts every subpatcher shares. It clamps normalized parameter values and forwards
 * parameter reports to the main patcher. It turns an event's time into this subpatcher's time and
 * sample offset before the event is handled. prepareToProcess grows the family's buffers and tells
 * the family, through prepareFamily, whether the rate or block size changed.
 */
#include "patch/subpatchers/subpatcher_frame.h"

#include "patch/common/time_step.h"

namespace patchrt {

ParameterValue mainpatch::SubpatcherFrame::convertFromNormalizedParameterValue(ParameterIndex,
                                                                               ParameterValue normalizedValue)
{
    ParameterValue v = normalizedValue;
    // Written as !(v > 0) so that NaN also becomes 0. For example, 1.4 gives 1 and -0.2 gives 0.
    if (!(v > 0))
        v = 0;
    if (v > 1)
        v = 1;
    return v;
}

void mainpatch::SubpatcherFrame::sendParameter(ParameterIndex index, bool ignoreValue)
{
    if (_parent)
        _parent->sendParameter(index + _parameterOffset, ignoreValue);
}

const MessageInfo* mainpatch::SubpatcherFrame::getMessageInfo(MessageIndex)
{
    static const MessageInfo kNone{"", MessageIOTypeUndefined};
    return &kNone;
}

void mainpatch::SubpatcherFrame::link(EngineInterface* engine, mainpatch* parent)
{
    // The engine link is given no patcher. The main patcher is kept in _parent, and getPatcher
    // returns it.
    setEngineAndPatcher(engine, nullptr);
    _parent = parent;
}

void mainpatch::SubpatcherFrame::setCurrentTime(MillisecondTime time)
{
    _currentTime = time;
    _sampleOffset = sampleOffsetAt(time, getEngine()->getCurrentTime(), _sampleRate, _blockSize);
}

void mainpatch::SubpatcherFrame::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    // Buffers only grow. The first call always allocates, but a smaller maxBlockSize keeps the
    // larger capacity.
    if (maxBlockSize > _maxBlockSize || !_buffersAllocated) {
        resizeSignalBuffers(_signalCapacity, maxBlockSize);
        _signalCapacity = maxBlockSize;
        _buffersAllocated = true;
    }
    bool changed = false;
    // A rate of 48000 after 44100, or a new block size, counts as a change and recomputes the
    // inverse rate before the family sees it.
    if (sampleRate != _sampleRate || maxBlockSize != _maxBlockSize) {
        _blockSize = _maxBlockSize = maxBlockSize;
        _sampleRate = sampleRate;
        _invSampleRate = 1 / sampleRate;
        changed = true;
    }
    if (force && forceCountsAsChange())
        changed = true;
    prepareFamily(changed);
}

void mainpatch::SubpatcherFrame::process(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput,
                                         Index numOutputs, Index frameCount)
{
    processBlock(getEngine()->getCurrentTime(), audioInput, numInputs, audioOutput, numOutputs, frameCount);
}

void mainpatch::SubpatcherFrame::processOutletEvent(EngineLink* sender, OutletIndex index, ParameterValue value,
                                                    MillisecondTime time)
{
    setCurrentTime(time);
    processOutletAtCurrentTime(sender, index, value);
}

} // namespace patchrt
