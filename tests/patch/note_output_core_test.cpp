#include "tests/patch/patch_core_rig.h"

#include "patch/presets/parameter_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace patchrt {
namespace {

using Note = PatchCoreRig::Note;

// Notes as [block, note, velocity] relative to a first block, for compact comparison.
std::vector<std::vector<int>> notesFrom(const PatchCoreRig& rig, int firstBlock)
{
    std::vector<std::vector<int>> out;
    for (const Note& n : rig.notes) {
        if (n.block < firstBlock)
            continue;
        EXPECT_EQ(n.status, 0x90);
        out.push_back({n.block - firstBlock, n.note, n.velocity});
    }
    return out;
}

TEST(NoteOutputCoreTest, FaderMoveWithDefaultsPlaysItsNotesAndEndsThemAHundredMillisecondsLater)
{
    PatchCoreRig rig; // 44.1 kHz, blocks of 11.6 ms: 100 ms after a block start falls in its 8th successor
    const int first = rig.blocksDone();
    const MillisecondTime start = rig.now();
    rig.set(params::kFader, 0.2); // past the right points 0.01 and 0.15, then an upward shake
    rig.runFor(150);
    EXPECT_EQ(
        notesFrom(rig, first),
        (std::vector<std::vector<int>>{{0, 44, 127}, {0, 45, 127}, {0, 53, 127}, {8, 44, 0}, {8, 45, 0}, {8, 53, 0}}));
    // Outgoing MIDI carries the start of the block that emitted it.
    EXPECT_EQ(rig.notes[0].time, start);
    EXPECT_DOUBLE_EQ(rig.notes[3].time, start + 8 * rig.blockMs());
    // The status table marks what sounds.
    EXPECT_EQ(rig.patch().noteStatusView->getData()[44], 0u);
}

TEST(NoteOutputCoreTest, NoteMapEntriesOutsideTheRangeOrNotANumberPlayNothing)
{
    PatchCoreRig rig;
    std::vector<double> map;
    for (int i = 0; i < 28; i++)
        map.push_back(i);
    map[8] = 60.7;                                     // 96.7 -> 96
    map[9] = std::numeric_limits<double>::quiet_NaN(); // no note
    map[10] = -40;                                     // -4: no note
    map[17] = 91.9;                                    // 127.9 -> 127
    map[20] = 100;                                     // 136: no note
    rig.sendList("midiNotes", map);
    rig.runBlocks(1);
    const int first = rig.blocksDone();
    rig.set(params::kFader, 0.3); // slots 8, 9, 10 and the shake 17
    rig.runBlocks(1);
    rig.set(params::kFader, 0.0); // slots 2, 1, 0, count slot 20, shake 16
    rig.runBlocks(1);
    EXPECT_EQ(notesFrom(rig, first),
              (std::vector<std::vector<int>>{
                  {0, 96, 127}, {0, 127, 127}, {1, 38, 127}, {1, 37, 127}, {1, 36, 127}, {1, 52, 127}}));
}

TEST(NoteOutputCoreTest, OneNumberMapPlaysOnlyTheFirstSlot)
{
    PatchCoreRig rig;
    rig.core.scheduleEvent(MessageEvent(messageTagHash("midiNotes"), 0, rig.now(), 5.0));
    rig.set(params::kBaseNote, 40);
    rig.set(params::kFader, 0.5);
    rig.runBlocks(1);
    const int first = rig.blocksDone();
    rig.set(params::kFader, 0.0); // slots 4, 3, 2, 1, 0, count 20, shake 16: only slot 0 has a note
    rig.runBlocks(1);
    EXPECT_EQ(notesFrom(rig, first), (std::vector<std::vector<int>>{{0, 45, 127}}));
}

TEST(NoteOutputCoreTest, ExtReleaseCarriesTheIncomingVelocity)
{
    PatchCoreRig rig;
    rig.set(params::kQuantize, 0); // "Ext"
    rig.set(params::kFader, 0.2);
    rig.runBlocks(3);
    EXPECT_TRUE(rig.notes.empty()); // held until a note-on arrives
    const int first = rig.blocksDone();
    rig.noteOnIn(60, 64, 3); // MIDI input on any port reaches the quantizer
    rig.runFor(120);
    EXPECT_EQ(notesFrom(rig, first), (std::vector<std::vector<int>>{
                                         {0, 44, 64}, {0, 45, 64}, {0, 53, 64}, {8, 44, 0}, {8, 45, 0}, {8, 53, 0}}));
}

TEST(NoteOutputCoreTest, RetriggerWithinTheNoteLengthIsEndedByTheFirstNoteOff)
{
    PatchCoreRig rig;
    rig.set(params::kShakeRight, 0);
    rig.set(params::kShakeLeft, 0);
    rig.runBlocks(1);
    const int first = rig.blocksDone();
    rig.set(params::kFader, 0.1); // slot 8, note 44
    rig.runBlocks(2);
    rig.set(params::kFader, 0.0); // slot 0 and count slot 20: notes 36 and 56
    rig.runBlocks(2);
    rig.set(params::kFader, 0.1); // slot 8 again, 46 ms after the first
    rig.runFor(150);
    std::vector<std::vector<int>> note44;
    for (const auto& n : notesFrom(rig, first))
        if (n[1] == 44)
            note44.push_back(n);
    // Each note-on ends 100 ms after it: the first end cuts the second note short, the second
    // end repeats it.
    EXPECT_EQ(note44, (std::vector<std::vector<int>>{{0, 44, 127}, {4, 44, 127}, {8, 44, 0}, {12, 44, 0}}));
}

} // namespace
} // namespace patchrt
