/*
 * Unit tests for NoteOutput. The value tables check the pure rules: which note a map slot gives,
 * how a 0 to 1 trigger becomes a velocity, and how channel, note and velocity are clamped into
 * note-on bytes. The last test drives play and end against a recording engine and a 512-entry
 * status table. Play sends the note-on, marks the note and schedules a clock 100 ms later that
 * carries the note number. End sends velocity 0, clears the mark and resets velocity.
 */
#include "patch/notes/note_output.h"

#include "tests/patch/clock_midi_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace patchrt {
namespace {

// 28 entries from 0 to 27, so slot i gives baseNote + i.
std::vector<double> defaultMap()
{
    std::vector<double> map;
    for (int i = 0; i < 28; i++)
        map.push_back(i);
    return map;
}

TEST(NoteOutputTest, NoteForSlotFollowsMapAndBaseNote)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double slot;
        std::vector<double> map;
        double base;
        int expected;
    };
    // The note is the map entry at the slot rounded half away from zero, plus the base, truncated
    // towards zero and kept only within 0 to 127. So 60.7 + 36 = 96.7 gives 96, and -36.9 + 36 =
    // -0.9 truncates to 0 instead of falling out of range.
    const Case cases[] = {
        {"first slot, default map", 0, defaultMap(), 36, 36},
        {"last slot, default map", 27, defaultMap(), 36, 63},
        {"sum above 127", 0, {28}, 100, NoteOutput::kNoNote},
        {"sum exactly 127", 0, {27}, 100, 127},
        {"negative sum", 0, {-40}, 36, NoteOutput::kNoNote},
        {"fraction truncated", 0, {60.7}, 36, 96},
        {"negative fraction truncated towards zero", 0, {-36.9}, 36, 0},
        {"NaN entry", 0, {nan}, 36, NoteOutput::kNoNote},
        {"infinite entry", 0, {inf}, 36, NoteOutput::kNoNote},
        {"slot past a short map", 27, std::vector<double>(20, 1.0), 36, NoteOutput::kNoNote},
        {"slot rounds half away from zero", 1.5, {10, 11, 12}, 0, 12},
        {"slot just below a half rounds down", 1.4999, {10, 11, 12}, 0, 11},
        {"slot -0.5 rounds to -1", -0.5, {10}, 0, NoteOutput::kNoNote},
        {"slot -0.4 rounds to 0", -0.4, {10}, 0, 10},
        {"NaN slot", nan, {10}, 0, NoteOutput::kNoNote},
        {"empty map", 0, {}, 36, NoteOutput::kNoNote},
        {"one-number map", 0, {5}, 36, 41},
        {"one-number map, later slot", 1, {5}, 36, NoteOutput::kNoNote},
    };
    for (const Case& c : cases) {
        NoteOutput notes;
        notes.baseNote = c.base;
        EXPECT_EQ(notes.noteForSlot(c.slot, c.map.data(), c.map.size()), c.expected) << c.what;
    }
}

TEST(NoteOutputTest, VelocityRoundsHalfAwayFromZero)
{
    const struct {
        double trigger;
        double expected;
    } cases[] = {{1, 127}, {0.5, 64}, {64.0 / 127, 64}, {0, 0}, {1.0 / 254, 1}, {0.3, 38}};
    for (const auto& c : cases) {
        NoteOutput notes;
        notes.setVelocityFromTrigger(c.trigger);
        EXPECT_EQ(notes.velocity, c.expected) << c.trigger;
    }
}

TEST(NoteOutputTest, BytesAreClampedWholeNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Status is 0x90 plus the channel clamped to 1 to 16, less one, so 16 and 40 both give 0x9F
    // while -3 and NaN give 0x90. Note and velocity are truncated and clamped to 0 to 127, with
    // NaN as 0.
    const struct {
        double channel, note, velocity;
        NoteOutput::Bytes expected;
    } cases[] = {
        {1, 44, 127, {0x90, 44, 127}},    {1, 44, 0, {0x90, 44, 0}},  {16, 60, 64.9, {0x9F, 60, 64}},
        {40, 200, 300, {0x9F, 127, 127}}, {-3, -5, -1, {0x90, 0, 0}}, {nan, nan, nan, {0x90, 0, 0}},
    };
    for (const auto& c : cases) {
        NoteOutput notes;
        notes.channel = c.channel;
        notes.velocity = c.velocity;
        const NoteOutput::Bytes bytes = notes.bytesFor(c.note);
        EXPECT_EQ(bytes.status, c.expected.status) << c.channel;
        EXPECT_EQ(bytes.note, c.expected.note) << c.note;
        EXPECT_EQ(bytes.velocity, c.expected.velocity) << c.velocity;
    }
}

} // namespace
} // namespace patchrt

namespace patchrt {
namespace {

struct StatusTable {
    DataRef ref{"makenote_01_noteStatusobj", true, nullptr, "buffer"};
    IntBufferRef view;
    StatusTable()
    {
        view.reset(new IntBuffer(&ref));
        view->requestSize(512);
    }
    std::uint32_t operator[](int note) const { return view->getData()[note]; }
};

TEST(NoteOutputTest, PlaySendsMarksAndSchedulesItsEnd)
{
    ClockMidiRecorder engine;
    StatusTable status;
    list map;
    for (int i = 0; i < 28; i++)
        map.push(i);
    NoteOutput notes;
    notes.baseNote = 36;
    EventTarget* target = reinterpret_cast<EventTarget*>(&engine); // only compared

    notes.setVelocityFromTrigger(1);
    // Slot 8 with base 36 gives note 44, and since it is sent at time 10 its end is scheduled for
    // 110.
    notes.play(8, map, engine, target, 10, status.view.get());
    ASSERT_EQ(engine.midi.size(), 1u);
    EXPECT_EQ(engine.midi[0], (ClockMidiRecorder::Midi{0, 0x90, 44, 127}));
    EXPECT_EQ(status[44], 1u);
    ASSERT_EQ(engine.clocks.size(), 1u);
    EXPECT_EQ(engine.clocks[0].target, target);
    EXPECT_EQ(engine.clocks[0].index, 924492763);
    EXPECT_EQ(engine.clocks[0].time, 110);
    EXPECT_TRUE(engine.clocks[0].hasValue);
    EXPECT_EQ(engine.clocks[0].value, 44);

    notes.end(44, engine, status.view.get());
    EXPECT_EQ(engine.midi.back(), (ClockMidiRecorder::Midi{0, 0x90, 44, 0}));
    EXPECT_EQ(status[44], 0u);
    EXPECT_EQ(notes.velocity, 0);

    // A slot that plays nothing sends nothing and schedules nothing.
    notes.baseNote = 120;
    // 120 + 8 is 128, above the range, and slot 28 lies past the 28-entry map, so neither call
    // sends or schedules anything.
    notes.play(8, map, engine, target, 20, status.view.get());
    notes.play(28, map, engine, target, 20, status.view.get());
    EXPECT_EQ(engine.midi.size(), 2u);
    EXPECT_EQ(engine.clocks.size(), 1u);

    // Without a status table the note still sounds.
    notes.baseNote = 0;
    notes.play(3, map, engine, target, 30, nullptr);
    EXPECT_EQ(engine.midi.size(), 3u);
}

} // namespace
} // namespace patchrt
