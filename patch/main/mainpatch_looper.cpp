#include "patch/main/mainpatch.h"

namespace patchrt {

// Fader looper: the setters of Fader, Looper Enable and Looper Bars (after the common setter
// steps), the idle clock, what the acting number boxes pass on, and the looper's part of a block.
// The mode, the fader value, the snapshot and the idle flag travel through the patch's number
// boxes, so a box whose format was changed shows (and passes on) whole numbers.

void mainpatch::faderChanged(number v)
{
    looper.faderMoved(v, tempoAt(_currentTime), *getEngine(), this, _currentTime);
    numberBoxInput(kIdleFlagBox, looper.idleFlag);
    numberBoxInput(kLooperModeBox, looper.mode);
    numberBoxInput(kFaderValueBox, v);
}

void mainpatch::looperEnableChanged(number v)
{
    looper.setLooperEnable(v);
    numberBoxInput(kLooperModeBox, looper.mode);
}

void mainpatch::looperBarsChanged(number v)
{
    looper.setLooperBars(v);
}

void mainpatch::faderIdle()
{
    looper.idleTimedOut();
    numberBoxInput(kIdleFlagBox, looper.idleFlag);
    numberBoxInput(kLooperModeBox, looper.mode);
}

void mainpatch::numberBoxPassesOn(NumberBox box, number value)
{
    switch (box) {
    case kLooperModeBox:
        looper.mode = value;
        break;
    case kFaderValueBox:
        if (looper.mode == 1)
            handleFaderPosition(value);
        break;
    case kSnapshotBox:
        if (looper.mode == 2)
            handleFaderPosition(value);
        break;
    default:
        break;
    }
}

void mainpatch::looperBlock(Index n)
{
    LooperTransport transport;
    transport.tempo = tempoAt(_currentTime);
    transport.barRate = signal.barRate;
    transport.beatTime = transportBeatTimeAt(_currentTime);
    transport.running = transportTable;
    Float64Buffer* loop = looperViews[0].get();
    looper.processBlock(n, transport, _sampleRate, loop ? loop->getSamples() : nullptr, loop ? loop->getSize() : 0,
                        *getEngine(), this, _currentTime);
}

} // namespace patchrt
