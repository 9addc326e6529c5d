/*
 * Turns released sample slots into MIDI notes. noteForSlot maps a slot through the note map plus
 * baseNote, and bytesFor clamps channel, note and velocity into a note-on. play sends that note-on
 * and schedules a note-off clock that carries the note number. end clears the note's status entry
 * and sends the same note with velocity 0.
 */
#include "patch/notes/note_output.h"

#include <cmath>

#include "patch/common/round_to_nearest.h"

namespace patchrt {

namespace {

void markStatus(IntBuffer* status, int note, std::uint32_t value)
{
    // A negative note casts to a huge unsigned value and fails the size check as well.
    if (status == nullptr || static_cast<std::uint64_t>(note) >= status->getSize())
        return;
    status->getData()[note] = value;
}

} // namespace

int NoteOutput::noteForSlot(double slot, const double* map, uint64_t mapLength) const
{
    const double index = roundToNearest(slot);
    // Written so that a NaN slot fails the test as well.
    if (!(index >= 0 && index < static_cast<double>(mapLength)))
        return kNoNote;
    // Slot 2.4 rounds to index 2; map entry 5 with baseNote 36 gives note 41.
    const double note = std::trunc(map[static_cast<uint64_t>(index)] + baseNote);
    if (!(note >= 0 && note <= 127))
        return kNoNote;
    return static_cast<int>(note);
}

void NoteOutput::setVelocityFromTrigger(double triggerVelocity)
{
    velocity = roundToNearest(triggerVelocity * 127);
}

NoteOutput::Bytes NoteOutput::bytesFor(double note) const
{
    // Channel 1 gives status 0x90 and channel 16 gives 0x9F; channels below 1 give 0x90.
    return {0x90 + clampToByte(channel - 1, 15), clampToByte(note, 127), clampToByte(velocity, 127)};
}

void NoteOutput::play(double slot, const list& map, EngineInterface& engine, EventTarget* target, MillisecondTime now,
                      IntBuffer* status)
{
    const int note = noteForSlot(slot, map.values, map.length);
    if (note == kNoNote)
        return;
    markStatus(status, note, 1);
    send(note, engine);
    engine.scheduleClockEventWithValue(target, kNoteOffClockId, now + noteLength, note);
}

void NoteOutput::end(double note, EngineInterface& engine, IntBuffer* status)
{
    const double n = std::trunc(note);
    if (n >= 0 && n < kStatusTableEntries)
        markStatus(status, static_cast<int>(n), 0);
    // Velocity stays 0 after this until setVelocityFromTrigger sets it again.
    velocity = 0;
    send(note, engine);
}

void NoteOutput::send(double note, EngineInterface& engine) const
{
    const Bytes bytes = bytesFor(note);
    engine.sendMidiEvent(static_cast<MidiPort>(port), bytes.status, bytes.note, bytes.velocity);
}

int clampToByte(double value, int limit)
{
    if (!(value > 0))
        return 0;
    if (value > limit)
        return limit;
    return static_cast<int>(value);
}

} // namespace patchrt
