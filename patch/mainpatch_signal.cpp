#include "patch/mainpatch.h"

#include "patch/subpatchers.h"

namespace patchrt {

// Per-block signal routine. Until the mix is in place the patch renders silence, but keeps the
// frame every later step relies on: sizes, the time step, the subpatchers' blocks and the
// end-of-block step of the transport tables.

void mainpatch::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    if (maxBlockSize > _maxBlockSize || !signal.buffersAllocated) {
        resizeTransportTables(maxBlockSize);
        signal.buffersAllocated = true;
    }
    bool changed = force;
    if (sampleRate != _sampleRate || maxBlockSize != _maxBlockSize) {
        _blockSize = _maxBlockSize = maxBlockSize;
        _sampleRate = sampleRate;
        signal.invSampleRate = 1 / sampleRate;
        changed = true;
    }
    if (changed || !signal.preparedOnce) {
        resetTransportTables();
        signal.preparedOnce = true;
    }
    for (SubpatcherFrame* sub : _subpatchers)
        sub->prepareToProcess(sampleRate, maxBlockSize, force);
}

void mainpatch::process(ConstSampleArray, Index, SampleArray audioOutput, Index numOutputs, Index frameCount)
{
    _blockSize = frameCount;
    setCurrentTime(getEngine()->getCurrentTime());

    for (Index channel = 0; channel < numOutputs && channel < 2; ++channel)
        if (audioOutput[channel])
            for (Index i = 0; i < frameCount; ++i)
                audioOutput[channel][i] = 0;

    for (SubpatcherFrame* sub : _subpatchers)
        sub->process(nullptr, 0, nullptr, 0, frameCount);

    endOfBlockTransportStep();
    signal.sampleCounter += frameCount;
}

void mainpatch::displaySetup() {}

void mainpatch::barRateFromTempo()
{
    const number tempo = tempoAt(_currentTime);
    const number beat = tempo != 0 ? 60 / tempo : 0;
    signal.barRate = 1 / (4 * beat);
}

void mainpatch::meterReport(int, number) {}

void mainpatch::setMasterGainLeft(number) {}

void mainpatch::setMasterGainRight(number) {}

} // namespace patchrt
