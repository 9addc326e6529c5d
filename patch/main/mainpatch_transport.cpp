/*
 * Tracks the host transport for the main patcher. It keeps per-sample tempo and run-state tables
 * for the current block, plus flat lists of beat anchors (beat, time) and time signatures
 * (numerator, denominator, time). Each process*Event call first moves the current time and
 * compares the incoming value with the one in force there. On a change it updates the tables or
 * lists and passes the event to each subpatcher. endOfBlockTransportStep runs once per block, so
 * the next block starts from flat tables and from a single entry per list.
 */
#include "patch/main/mainpatch.h"

#include "patch/subpatchers/subpatchers.h"

#include "runtime/engine/resize_signal.h"

#include <cmath>
#include <limits>

namespace patchrt {

namespace {

// Number of pairs or triples in a flat list, and the index of the entry in force at time t:
// the last one whose time is not later than t, or the first when none after it qualifies.
std::uint64_t entryInForce(const list& entries, std::uint64_t width, MillisecondTime t)
{
    // e counts down from count - 1 and stops before 0, and each entry keeps its time in its last
    // slot; with width 2 and list {0, 0, 4, 1000, 6, 1500}, t = 1200 skips entry 2 (1500) and
    // returns entry 1.
    const std::uint64_t count = entries.length / width;
    for (std::uint64_t e = count; e-- > 1;)
        if (entries[e * width + width - 1] <= t)
            return e;
    return 0;
}

void cutToLastEntry(list& entries, std::uint64_t width)
{
    // With at most one entry there is nothing to drop.
    if (entries.length <= width)
        return;
    // Moves the newest entry to the front and drops the rest, so the next block's lookups start
    // from the latest anchor.
    const std::uint64_t last = entries.length - width;
    for (std::uint64_t k = 0; k < width; ++k)
        entries.values[k] = entries.values[last + k];
    entries.length = width;
}

} // namespace

Index mainpatch::msToBlockSampleIndex(MillisecondTime time)
{
    double delta = time - getEngine()->getCurrentTime();
    // Times before the engine's current time, and NaN, map to sample 0 of the block.
    if (!(delta > 0))
        delta = 0;
    // At 48000 Hz an event 2 ms ahead lands on sample 2 x 48000 x 0.001 = 96.
    const double samples = delta * _sampleRate * 0.001;
    // Far beyond any block: keep the conversion defined.
    if (!(samples < 18446744073709551615.0))
        return std::numeric_limits<Index>::max();
    return static_cast<Index>(samples);
}

// A table entry is in force only inside the current block and inside the table as sized.
number mainpatch::tempoAt(MillisecondTime time)
{
    const Index i = msToBlockSampleIndex(time);
    return (i < _blockSize && i < transportTableSize) ? tempoTable[i] : currentTempo;
}

number mainpatch::transportStateAt(MillisecondTime time)
{
    const Index i = msToBlockSampleIndex(time);
    return (i < _blockSize && i < transportTableSize) ? transportTable[i] : currentTransportState;
}

number mainpatch::transportBeatTimeAt(MillisecondTime time)
{
    const std::uint64_t e = entryInForce(beatTimeList, 2, time);
    const number beats = beatTimeList[e * 2];
    // While stopped, the beat stays at the anchor's value.
    if (transportStateAt(time) == 0)
        return beats;
    const number since = beatTimeList[e * 2 + 1];
    // Running, the anchor's beat advances at the tempo in force at _currentTime: anchor 4 beats at
    // 1000 ms, 120 BPM and time 1500 give 4 + 120 x 500 / 60000 = 5.
    return beats + tempoAt(_currentTime) * (time - since) / 60000;
}

mainpatch::TimeSignature mainpatch::transportTimeSignatureAt(MillisecondTime time)
{
    const std::uint64_t e = entryInForce(timeSignatureList, 3, time);
    return {timeSignatureList[e * 3], timeSignatureList[e * 3 + 1]};
}

void mainpatch::resizeTransportTables(Index newSize)
{
    // Both calls need the old size, so transportTableSize changes only after them.
    tempoTable = resizeSignal(tempoTable, transportTableSize, newSize);
    transportTable = resizeSignal(transportTable, transportTableSize, newSize);
    transportTableSize = newSize;
}

void mainpatch::resetTransportTables()
{
    for (Index i = 0; i < transportTableSize; ++i) {
        tempoTable[i] = currentTempo;
        transportTable[i] = currentTransportState;
    }
    tempoChanged = false;
    transportChanged = false;
}

void mainpatch::endOfBlockTransportStep()
{
    // A change inside the block leaves the table split at the change sample; refilling it with the
    // current value makes the next block start flat. The flag keeps an unchanged table from being
    // rewritten.
    if (tempoChanged) {
        for (Index i = 0; i < transportTableSize; ++i)
            tempoTable[i] = currentTempo;
        tempoChanged = false;
    }
    if (transportChanged) {
        for (Index i = 0; i < transportTableSize; ++i)
            transportTable[i] = currentTransportState;
        transportChanged = false;
    }
    cutToLastEntry(beatTimeList, 2);
    cutToLastEntry(timeSignatureList, 3);
}

void mainpatch::processTempoEvent(MillisecondTime time, Tempo tempo)
{
    setCurrentTime(time);
    const Index i = msToBlockSampleIndex(_currentTime);
    // An unchanged tempo records no anchor and reaches no subpatcher.
    if (tempoAt(_currentTime) == tempo)
        return;
    const number beat = transportBeatTimeAt(_currentTime); // before the change
    beatTimeList.push(beat);
    beatTimeList.push(_currentTime);
    // The new tempo holds from the event's sample to the end of the block; an event at or past the
    // block's end writes no table entry.
    for (Index k = i; k < _blockSize && k < transportTableSize; ++k)
        tempoTable[k] = tempo;
    currentTempo = tempo;
    tempoChanged = true;
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processTempoEvent(time, tempo);
    // Runs after the table and currentTempo are updated, so the bar rate follows the new tempo.
    barRateFromTempo();
}

void mainpatch::processTransportEvent(MillisecondTime time, TransportState state)
{
    setCurrentTime(time);
    const Index i = msToBlockSampleIndex(_currentTime);
    const number s = static_cast<number>(state);
    if (transportStateAt(_currentTime) == s)
        return;
    for (Index k = i; k < _blockSize && k < transportTableSize; ++k)
        transportTable[k] = s;
    transportChanged = true;
    currentTransportState = s;
    // Only a stop records an anchor, stamped with the stop time.
    if (s == 0) {
        const number beat = transportBeatTimeAt(_currentTime);
        beatTimeList.push(beat);
        beatTimeList.push(_currentTime);
    }
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processTransportEvent(time, state);
}

void mainpatch::processBeatTimeEvent(MillisecondTime time, BeatTime beatTime)
{
    setCurrentTime(time);
    const number computed = transportBeatTimeAt(_currentTime);
    // The anchor is recorded even when the value matches, so later beat times count from this
    // event.
    beatTimeList.push(beatTime);
    beatTimeList.push(_currentTime);
    // Compared at float precision: a computed 4.0000000001 against 4 counts as equal and is not
    // forwarded.
    if (static_cast<float>(computed) == static_cast<float>(beatTime))
        return;
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processBeatTimeEvent(time, beatTime);
}

void mainpatch::processTimeSignatureEvent(MillisecondTime time, TimeSignatureValue numerator,
                                          TimeSignatureValue denominator)
{
    setCurrentTime(time);
    const TimeSignature current = transportTimeSignatureAt(_currentTime);
    // A repeated signature adds no triple and reaches no subpatcher.
    if (current.numerator == numerator && current.denominator == denominator)
        return;
    timeSignatureList.push(numerator);
    timeSignatureList.push(denominator);
    timeSignatureList.push(_currentTime);
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processTimeSignatureEvent(time, numerator, denominator);
}

} // namespace patchrt
