#pragma once

#include <cstdint>

#include "patch/common/clock_ids.h"

#include "runtime/data/data_views.h"
#include "runtime/engine/engine_interface.h"
#include "runtime/events/event_target.h"
#include "runtime/lists/listbase.h"
#include "runtime/core/types.h"

namespace patchrt {

// The arithmetic of the note maker: which MIDI note a released sample slot plays and which bytes
// carry it. The main patcher owns one of these and does the sending and the note-off scheduling.
class NoteOutput {
public:
    static constexpr ClockIndex kNoteOffClockId = clockid::kNoteOff;
    static constexpr int kNoNote = -1;
    static constexpr int kStatusTableEntries = 512;

    struct Bytes {
        int status;
        int note;
        int velocity;
    };

    double baseNote = 0;
    double velocity = 127;
    double channel = 1;
    double port = 0;
    double noteLength = 100; // ms

    // The note a slot plays with the given note map, or kNoNote. A slot outside the map, a
    // note outside 0..127 and a map entry that is not a number all play nothing.
    int noteForSlot(double slot, const double* map, uint64_t mapLength) const;

    // The velocity of the next note-on from a trigger velocity in 0..1.
    void setVelocityFromTrigger(double triggerVelocity);

    // A note-on with the current velocity; a velocity of 0 ends the note.
    Bytes bytesFor(double note) const;

    // Plays the note of a slot at `now`: marks it sounding, sends it and schedules its end on the
    // note-off clock of `target`. A slot that plays no note schedules nothing.
    void play(double slot, const list& map, EngineInterface& engine, EventTarget* target, MillisecondTime now,
              IntBuffer* status);
    // The note-off clock with the note number as its value: a note-on of velocity 0.
    void end(double note, EngineInterface& engine, IntBuffer* status);
    void send(double note, EngineInterface& engine) const;
};

// Clamps to 0..limit and truncates; anything that is not a number becomes 0, so no byte can
// leave the range whatever reaches it.
int clampToByte(double value, int limit);

} // namespace patchrt
