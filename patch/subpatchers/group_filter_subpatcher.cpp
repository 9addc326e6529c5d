/*
 * Adapts the subpatcher interface to the _filter member. Incoming messages become filter events
 * stamped with the current block position. Each block renders through scratch signal buffers owned
 * by the subpatcher. Those buffers are resized with the block size and released to the platform
 * allocator on destruction. The filter is prepared on the first prepareFamily call and again
 * whenever the family reports a change.
 */
#include "patch/subpatchers/group_filter_subpatcher.h"

#include "runtime/core/platform_interface.h"
#include "runtime/engine/resize_signal.h"

namespace patchrt {

mainpatch::GroupFilterSubpatcher::~GroupFilterSubpatcher()
{
    // Null entries were never allocated and are skipped.
    for (SampleValue* buffer : _buffers)
        if (buffer)
            platformInterface->free(buffer);
}

void mainpatch::GroupFilterSubpatcher::initialize()
{
    _filter.initialize();
}

EventPosition mainpatch::GroupFilterSubpatcher::eventPosition() const
{
    // Fields in order are the block's sample counter, the event's offset within the block, and the
    // sample rate, all as doubles.
    return {static_cast<double>(_sampleCounter), static_cast<double>(_sampleOffset), _sampleRate};
}

void mainpatch::GroupFilterSubpatcher::receiveFilter(number value)
{
    _filter.receiveFilter(value, eventPosition());
}

void mainpatch::GroupFilterSubpatcher::receiveHighpassAmount(const list& amounts)
{
    _filter.receiveHighpassAmount(amounts.values, amounts.length, eventPosition());
}

void mainpatch::GroupFilterSubpatcher::receiveLowpassAmount(const list& amounts)
{
    _filter.receiveLowpassAmount(amounts.values, amounts.length, eventPosition());
}

void mainpatch::GroupFilterSubpatcher::resizeSignalBuffers(Index oldSize, Index newSize)
{
    // resizeSignal returns the pointer to keep, so each entry is overwritten with it.
    for (SampleValue*& buffer : _buffers)
        buffer = resizeSignal(buffer, oldSize, newSize);
}

void mainpatch::GroupFilterSubpatcher::prepareFamily(bool changed)
{
    // _preparedOnce makes the first call prepare even when nothing is reported as changed.
    if (changed || !_preparedOnce) {
        _filter.prepare(_sampleRate, static_cast<double>(_maxBlockSize));
        _preparedOnce = true;
    }
}

void mainpatch::GroupFilterSubpatcher::processSignals(ConstSampleArray audioInput, Index numInputs,
                                                      SampleArray audioOutput, Index numOutputs, Index frameCount)
{
    // Absent or null inputs read the zero buffer. Absent outputs both go to the one scratch
    // buffer, so their contents are discarded.
    const SampleValue* in0 = numInputs > 0 && audioInput[0] ? audioInput[0] : _buffers[kZero];
    const SampleValue* in1 = numInputs > 1 && audioInput[1] ? audioInput[1] : _buffers[kZero];
    SampleValue* out0 = numOutputs > 0 && audioOutput[0] ? audioOutput[0] : _buffers[kScratch];
    SampleValue* out1 = numOutputs > 1 && audioOutput[1] ? audioOutput[1] : _buffers[kScratch];
    _filter.render(in0, in1, out0, out1, static_cast<double>(_sampleCounter), _sampleRate, filterBuffers(), frameCount);
}

void mainpatch::GroupFilterSubpatcher::renderSilentBlock(Index frameCount)
{
    _filter.renderSilent(static_cast<double>(_sampleCounter), _sampleRate, filterBuffers(), frameCount);
}

FilterBuffers mainpatch::GroupFilterSubpatcher::filterBuffers() const
{
    // The coefficient buffers are consecutive from kCoefficients, one per SVF coefficient index,
    // matching the c[i][k] layout of the SVF runners.
    FilterBuffers b{};
    b.lowpassCutoff = _buffers[kLowpassCutoff];
    b.highpassCutoff = _buffers[kHighpassCutoff];
    for (std::size_t i = 0; i < kSvfCoefficientCount; ++i)
        b.coefficients[i] = _buffers[kCoefficients + i];
    b.channel0 = _buffers[kChannel0];
    b.channel1 = _buffers[kChannel1];
    return b;
}

} // namespace patchrt
