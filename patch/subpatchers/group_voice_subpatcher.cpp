/*
 * Plays one group's one-shot voice from the kit's sample slots. initialize gathers the main
 * patcher's kit data references into one slot group and wraps it in a float view. receiveTrigger
 * passes up to five trigger items to the voice core, then selects the slot named by the first item
 * and arms the voice. processSignals renders the voice from the current view into two outputs. The
 * view is refreshed whenever a kit reference or the selection changes.
 */
#include "patch/subpatchers/group_voice_subpatcher.h"

#include "patch/sound/sample_multi_buffer.h"

#include "runtime/core/platform_interface.h"
#include "runtime/engine/resize_signal.h"

#include <cmath>

namespace patchrt {

mainpatch::GroupVoiceSubpatcher::~GroupVoiceSubpatcher()
{
    // Each buffer is freed only if it is non-null, since resizeSignalBuffers runs only once
    // prepareToProcess is called.
    for (SampleValue* buffer : {_player0, _player1, _position, _scratch})
        if (buffer)
            platformInterface->free(buffer);
}

void mainpatch::GroupVoiceSubpatcher::initialize()
{
    DataRef* refs[kKitSlotCount];
    for (int s = 0; s < kKitSlotCount; ++s)
        refs[s] = _parent->getDataRef(kFirstKitRef + s);
    _kitSlots = makeSampleMultiBuffer(refs);
    // The view must exist before the core is initialized and before any trigger reads it.
    rebuildView();
    _voice.initialize();
}

void mainpatch::GroupVoiceSubpatcher::rebuildView()
{
    // Made once; every later change (a slot selected, a kit buffer bound) refreshes
    // it in place, so a firing allocates nothing.
    if (_bufferView)
        _bufferView->refresh();
    else
        _bufferView.reset(new Float32MultiBuffer(&_kitSlots));
}

void mainpatch::GroupVoiceSubpatcher::processDataViewUpdate(DataRefIndex index, MillisecondTime time)
{
    setCurrentTime(time);
    // -1 is the broadcast that startSample sends after a selection. An index outside the kit range
    // leaves the view unchanged.
    if (index == -1 || (index >= kFirstKitRef && index < kFirstKitRef + kKitSlotCount))
        rebuildView();
}

EventPosition mainpatch::GroupVoiceSubpatcher::eventPosition() const
{
    return {static_cast<double>(_sampleCounter), static_cast<double>(_sampleOffset), _sampleRate};
}

void mainpatch::GroupVoiceSubpatcher::receiveTrigger(const list& items)
{
    // Items past the fifth are ignored. An empty list still reaches the core with count 0, but it
    // starts no sample.
    const std::uint64_t count = items.length < 5 ? items.length : 5;
    _voice.applyTriggerItems(items.values, count, eventPosition());
    if (count > 0)
        startSample(items[0]);
}

void mainpatch::GroupVoiceSubpatcher::startSample(number slot)
{
    // A slot of 3.7 truncates to 3. A negative or too-large slot keeps the previous selection, but
    // the view is still refreshed and the voice still armed.
    const double whole = std::trunc(slot);
    if (whole >= 0 && whole < kKitSlotCount)
        _kitSlots.select(static_cast<std::int64_t>(whole));
    // The engine delivers this at once to the main patcher, which forwards it to every
    // subpatcher: each voice rebuilds its view on its own selected slot before we go on.
    getEngine()->notifyDataRefUpdated(-1);
    _voice.latchPitchAndArm(_sampleOffset);
}

void mainpatch::GroupVoiceSubpatcher::setGain(number gain)
{
    _voice.setGain(gain, eventPosition());
}

void mainpatch::GroupVoiceSubpatcher::resizeSignalBuffers(Index oldSize, Index newSize)
{
    _player0 = resizeSignal(_player0, oldSize, newSize);
    _player1 = resizeSignal(_player1, oldSize, newSize);
    _position = resizeSignal(_position, oldSize, newSize);
    _scratch = resizeSignal(_scratch, oldSize, newSize);
}

void mainpatch::GroupVoiceSubpatcher::processSignals(ConstSampleArray, Index, SampleArray audioOutput, Index numOutputs,
                                                     Index frameCount)
{
    // A missing or null output channel renders into _scratch, so the core always gets two
    // destinations.
    SampleValue* out0 = numOutputs > 0 && audioOutput[0] ? audioOutput[0] : _scratch;
    SampleValue* out1 = numOutputs > 1 && audioOutput[1] ? audioOutput[1] : _scratch;
    SampleView view;
    // Without a view, the SampleView is passed on as default-constructed.
    if (const InterleavedAudioBuffer<float>* b = _bufferView.get()) {
        view.samples = b->getSamples();
        view.frames = b->getSize();
        view.channels = b->getChannels();
        view.sampleRate = b->getRef()->getType().samplerate;
    }
    _voice.render(view, _sampleRate, static_cast<double>(_sampleCounter), {_player0, _player1, _position}, out0, out1,
                  frameCount);
}

} // namespace patchrt
