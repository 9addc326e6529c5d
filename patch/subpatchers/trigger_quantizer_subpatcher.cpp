/*
 * Connects TriggerQuantizer to the engine and the main patcher. Each incoming event first moves
 * this subpatcher's time to the event's time, then hands that time to the quantizer. The Host
 * callbacks do three jobs: they answer tempo, transport and beat lookups from the main patcher,
 * schedule and flush clocks on the engine for this subpatcher, and send messages. They also return
 * released triggers to the main patcher at the release time.
 */
#include "patch/subpatchers/trigger_quantizer_subpatcher.h"

namespace patchrt {

void mainpatch::TriggerQuantizerSubpatcher::startup()
{
    // The engine's current time becomes this subpatcher's time before the quantizer starts with
    // it.
    setCurrentTime(getEngine()->getCurrentTime());
    _quantizer.startup(_currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processMidiEvent(MillisecondTime time, MidiPort, ConstByteArray data,
                                                             Index length)
{
    setCurrentTime(time);
    _quantizer.midiEvent(data, length, _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processClockEvent(MillisecondTime time, ClockIndex index, bool,
                                                              ParameterValue)
{
    setCurrentTime(time);
    _quantizer.clockEvent(index, _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processNumMessage(MessageTag tag, MessageTag objectId, MillisecondTime time,
                                                              number payload)
{
    setCurrentTime(time);
    _quantizer.numMessage(tag, objectId, payload, _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processBangMessage(MessageTag tag, MessageTag objectId,
                                                               MillisecondTime time)
{
    setCurrentTime(time);
    _quantizer.bangMessage(tag, objectId, _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processTempoEvent(MillisecondTime time, Tempo tempo)
{
    setCurrentTime(time);
    _quantizer.tempoEvent(tempo, _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processTransportEvent(MillisecondTime time, TransportState state)
{
    setCurrentTime(time);
    // The transport state reaches the quantizer as a number.
    _quantizer.transportEvent(static_cast<number>(state), _currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processBeatTimeEvent(MillisecondTime time, BeatTime)
{
    setCurrentTime(time);
    // The beat value is dropped here. The quantizer reads it back through beatTimeAt, which asks
    // the main patcher.
    _quantizer.beatTimeEvent(_currentTime);
}

void mainpatch::TriggerQuantizerSubpatcher::processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue,
                                                                      TimeSignatureValue)
{
    // Only this subpatcher's time moves; the signature is not passed on.
    setCurrentTime(time);
}

double mainpatch::TriggerQuantizerSubpatcher::tempoAt(MillisecondTime t)
{
    return _parent->tempoAt(t);
}

double mainpatch::TriggerQuantizerSubpatcher::transportStateAt(MillisecondTime t)
{
    return _parent->transportStateAt(t);
}

double mainpatch::TriggerQuantizerSubpatcher::beatTimeAt(MillisecondTime t)
{
    return _parent->transportBeatTimeAt(t);
}

void mainpatch::TriggerQuantizerSubpatcher::scheduleClock(ClockIndex id, MillisecondTime t)
{
    // Clocks are scheduled against this subpatcher, so they return through processClockEvent,
    // which moves the time and forwards the clock index.
    getEngine()->scheduleClockEvent(this, id, t);
}

void mainpatch::TriggerQuantizerSubpatcher::flushClock(ClockIndex id)
{
    getEngine()->flushClockEvents(this, id, false);
}

void mainpatch::TriggerQuantizerSubpatcher::sendNumber(MessageTag tag, MessageTag objectId, double value,
                                                       MillisecondTime t)
{
    getEngine()->sendNumMessage(tag, objectId, value, t);
}

void mainpatch::TriggerQuantizerSubpatcher::sendBang(MessageTag tag, MessageTag objectId, MillisecondTime t)
{
    getEngine()->sendBangMessage(tag, objectId, t);
}

void mainpatch::TriggerQuantizerSubpatcher::release(double slot, double velocity, MillisecondTime t)
{
    // The list is refilled in place: releasing allocates nothing once it has held two items.
    _releaseList.fill(0, 2);
    _releaseList[0] = slot;
    _releaseList[1] = velocity;
    // The main patcher takes the release time before it receives the list, so the firing is placed
    // at t rather than at the parent's last time.
    _parent->setCurrentTime(t);
    _parent->receiveQuantizedTrig(_releaseList);
}

} // namespace patchrt
