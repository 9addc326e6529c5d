/*
 * Checks the engine's dispatch rules through EngineHarness: the order in which events and clocks
 * reach the patch, which block takes an event, and what happens to events scheduled or clocks
 * flushed while dispatching. It also covers MIDI out lengths and list splitting, incoming MIDI
 * order, output zeroing, unprepared patches, outlets, data updates and preset events. Most tests
 * call settle() first, so the clock sits at 10 and each block() covers the next 10 ms at 1 ms per
 * sample. Results are compared against patch->texts(), one string per recorded call ending in its
 * delivery time after " @".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <stdexcept>

#include "runtime/events/message_tag.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/engine_harness.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

const MessageTag tagA = messageTagHash("a");
const MessageTag tagB = messageTagHash("b");

// Without a value the message reaches the patch as "bang <tag>"; number() below gives "num <tag>
// <value>".
EventVariant bang(MessageTag tag, MillisecondTime time)
{
    return MessageEvent(tag, 0, time);
}

EventVariant number(MessageTag tag, MillisecondTime time, double value)
{
    return MessageEvent(tag, 0, time, value);
}

// Parameters are named p0, p1 and so on, which is how the preset tests look them up.
RecordingPatch* patchWithParameters(int count)
{
    std::vector<RecordingPatch::Parameter> parameters;
    for (int index = 0; index < count; ++index)
        parameters.push_back({"p" + std::to_string(index), 0, 100, 0});
    return new RecordingPatch(parameters);
}

// ---- Order of delivery ----

TEST(EngineDispatch, DeliversInTimeOrderAndEqualTimesInSchedulingOrder)
{
    EngineHarness harness(patchWithParameters(1));
    harness.patch->calls.clear(); // the first block: 0 to 10
    auto& engine = harness.engine;
    engine.scheduleEvent(ParameterEvent{0, 5, 7});
    engine.scheduleEvent(bang(tagA, 3));
    engine.scheduleEvent(number(tagB, 5, 1));
    engine.scheduleClockEvent(harness.patch, 1, 3);
    engine.scheduleEvent(bang(tagB, 4.5));

    // All five are due in this block; the two events at 3 and the two at 5 reach the patch in the
    // order they were scheduled, whatever their kind.
    harness.block();

    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{
                                          "bang " + tagText(tagA) + " @3",
                                          "clock 1 @3",
                                          "bang " + tagText(tagB) + " @4.5",
                                          "param 0 7 @5",
                                          "num " + tagText(tagB) + " 1 @5",
                                      }));
}

TEST(EngineDispatch, BlockTakesEventsUpToItsEndInclusiveAndRaisesLateOnesToItsStart)
{
    struct Case {
        MillisecondTime time;
        int block;                 // the block (0, 1, 2) that delivers it
        MillisecondTime delivered; // the time the patch sees
    };
    // Blocks of 10 ms start at 10, 20 and 30 after the settling block.
    const Case cases[] = {
        {0, 0, 10},      // scheduled in the past: the next block, at its start
        {10, 0, 10},     // exactly the block start
        {20, 0, 20},     // exactly the block end: still this block
        {20.5, 1, 20.5}, // after the end: the next one
        {30, 1, 30},     {31, 2, 31},
    };
    EngineHarness harness;
    harness.settle();
    // Each event carries its case position as value, so the recorded text tells which case it
    // belongs to.
    for (std::size_t position = 0; position < std::size(cases); ++position)
        harness.engine.scheduleEvent(number(tagA, cases[position].time, static_cast<double>(position)));

    std::vector<std::vector<RecordedCall>> blocks;
    for (int block = 0; block < 3; ++block) {
        harness.block();
        blocks.push_back(harness.patch->calls);
        harness.patch->calls.clear();
    }

    for (std::size_t position = 0; position < std::size(cases); ++position) {
        const std::string text = "num " + tagText(tagA) + " " + std::to_string(position);
        bool found = false;
        // Only the expected block is searched, so an event delivered a block early or late fails
        // as not found; for example 20.5 lies past block 0's inclusive end at 20 and must appear
        // in block 1.
        for (const RecordedCall& call : blocks[cases[position].block]) {
            if (call.text == text) {
                found = true;
                EXPECT_EQ(call.time, cases[position].delivered) << "case " << position;
            }
        }
        EXPECT_TRUE(found) << "case " << position << " not in block " << cases[position].block;
    }
}

TEST(EngineDispatch, EventsScheduledWhileDispatchingAreDeliveredInTheSameBlockWhenDue)
{
    EngineHarness harness;
    harness.settle(); // now = 10, this block ends at 20
    auto* patch = harness.patch;
    // Only the bang schedules clocks, so the clock firings themselves schedule nothing more.
    patch->onEvent = [](RecordingPatch& self, const RecordedCall& call) {
        if (call.text != "bang " + tagText(tagA))
            return;
        self.engine().scheduleClockEvent(&self, 1, 18);   // later, within the block
        self.engine().scheduleClockEvent(&self, 2, 13);   // earlier than the bang
        self.engine().scheduleClockEvent(&self, 3, 4);    // even before the block start
        self.engine().scheduleClockEvent(&self, 4, 20);   // at the block end
        self.engine().scheduleClockEvent(&self, 5, 20.5); // after the block end
    };
    harness.engine.scheduleEvent(bang(tagA, 15));

    harness.block();
    // Events scheduled during dispatch are sorted into the rest of the block. The clock at 4 is
    // raised to the block start 10, and like the one at 13 it still follows the bang that
    // scheduled it. The one at 20.5 waits for the next block.
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{
                                  "bang " + tagText(tagA) + " @15",
                                  "clock 3 @10",
                                  "clock 2 @13",
                                  "clock 1 @18",
                                  "clock 4 @20",
                              }));
    patch->calls.clear();
    harness.block();
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"clock 5 @20.5"}));
}

// ---- Clocks ----

TEST(EngineClock, AClockReschedulingItselfWithinOneSampleFiresOneSampleLater)
{
    struct Case {
        const char* name;
        MillisecondTime offset; // from the firing to the rescheduled time
        ClockIndex rescheduledIndex;
        MillisecondTime expectedSecond;
    };
    // One sample is 1 ms; the first firing is at 12.
    const Case cases[] = {
        {"same time", 0, 1, 13},
        {"half a sample later", 0.5, 1, 13},
        {"a whole sample later", 1, 1, 13},
        {"two samples later", 2, 1, 14},
        {"another clock at the same time", 0, 2, 12},
    };
    // A fresh harness per case keeps clocks from earlier cases out.
    for (const Case& c : cases) {
        EngineHarness harness;
        harness.settle();
        int firings = 0;
        // Only the first clock firing reschedules, so each case records exactly two calls.
        harness.patch->onEvent = [&](RecordingPatch& self, const RecordedCall& call) {
            if (call.text.rfind("clock", 0) == 0 && ++firings == 1)
                self.engine().scheduleClockEvent(&self, c.rescheduledIndex, call.time + c.offset);
        };
        harness.engine.scheduleClockEvent(harness.patch, 1, 12);
        harness.block();
        ASSERT_EQ(harness.patch->calls.size(), 2u) << c.name;
        // Offsets of 0, 0.5 and 1 land within a sample of 12 and fire at 13, while an offset of 2
        // keeps 14. A different clock index at 12 is not moved, so the push applies only to the
        // same clock.
        EXPECT_EQ(harness.patch->calls[1].time, c.expectedSecond) << c.name;
    }
}

TEST(EngineClock, AClockFiringAgainAtTheSameTimeAdvancesOneSamplePerFiringToTheBlockEnd)
{
    EngineHarness harness;
    harness.settle();
    harness.patch->onEvent = [](RecordingPatch& self, const RecordedCall& call) {
        // Every firing reschedules the same clock at its own time, so each repeat is pushed one
        // sample on.
        self.engine().scheduleClockEvent(&self, 1, call.time);
    };
    harness.engine.scheduleClockEvent(harness.patch, 1, 15);
    harness.block(); // 10 to 20
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"clock 1 @15", "clock 1 @16", "clock 1 @17",
                                                                "clock 1 @18", "clock 1 @19", "clock 1 @20"}));
    // The repeats stop at 20, the inclusive block end; the tick scheduled from the firing at 20
    // becomes 21 and is left for the next block, where it fires alone once the chain is cut.
    harness.patch->onEvent = nullptr;
    harness.patch->calls.clear();
    harness.block();
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"clock 1 @21"}));
}

TEST(EngineClock, MergeWindowIsTheStoredSampleLengthUntilTheEngineIsPrepared)
{
    // The patch is prepared behind the engine's back: blocks follow the patch's own
    // rate, the merge window keeps the engine's initial 1000/44100 ms.
    Engine engine;
    auto* patch = new RecordingPatch();
    engine.setPatcher(patch);
    patch->prepareToProcess(1000, 10, false);
    // The engine itself was never prepared, so it still reports its initial sample length in
    // milliseconds.
    EXPECT_EQ(engine.getMsPerSample(), 0.02267573696);

    int firings = 0;
    patch->onEvent = [&](RecordingPatch& self, const RecordedCall& call) {
        // call.text carries no time; texts() is what appends " @time".
        if (call.text == "clock 1" && ++firings == 1)
            self.engine().scheduleClockEvent(&self, 1, call.time);
    };
    engine.scheduleClockEvent(patch, 1, 5);
    ChannelBuffers<double> outputs(2, 10);
    engine.process(nullptr, 0, outputs.pointers(), 2, 10, nullptr, nullptr);

    std::vector<MillisecondTime> times;
    for (const RecordedCall& call : patch->calls) {
        if (call.text == "clock 1")
            times.push_back(call.time);
    }
    // The rescheduled tick is moved by the stored sample length, not by the 1 ms the patch's own
    // rate would give.
    EXPECT_EQ(times, (std::vector<MillisecondTime>{5, 5 + 0.02267573696}));
    EXPECT_EQ(engine.getCurrentTime(), 10);
}

TEST(EngineClock, FlushRemovesPendingTicksOfOneClockAndDeliversThemAtOnceWhenAsked)
{
    // Run once dropping the flushed ticks and once delivering them.
    for (const bool execute : {false, true}) {
        EngineHarness harness;
        harness.settle(); // now = 10
        RecordingTarget other;
        auto& engine = harness.engine;
        auto* patch = harness.patch;
        engine.scheduleClockEvent(patch, 1, 25);
        engine.scheduleClockEventWithValue(patch, 1, 22, 3);
        engine.scheduleClockEvent(patch, 2, 23);
        engine.scheduleClockEvent(&other, 1, 24);

        // Only clock 1 of this patch is flushed, so its ticks at 22 (value 3) and 25 go. Clock 2
        // and the other target's clock 1 stay scheduled.
        engine.flushClockEvents(patch, 1, execute);

        const std::vector<std::string> flushed = {"clock 1 3 @22", "clock 1 @25"};
        if (execute)
            EXPECT_EQ(patch->texts(), flushed) << "delivered at once, in time order, at their own (later) times";
        else
            EXPECT_TRUE(patch->calls.empty());
        patch->calls.clear();
        // The two blocks cover 10 to 30, so the remaining ticks at 23 and 24 fall due and reach
        // their own targets.
        harness.block();
        harness.block();
        EXPECT_EQ(patch->texts(), (std::vector<std::string>{"clock 2 @23"})) << "execute " << execute;
        EXPECT_EQ(other.texts(), (std::vector<std::string>{"clock 1 @24"}));
    }
}

TEST(EngineClock, FlushDuringDispatchTakesLaterTicksOutOfTheBlockAndRaisesPastTicksToNow)
{
    EngineHarness harness;
    harness.settle(); // now = 10
    auto& engine = harness.engine;
    auto* patch = harness.patch;
    engine.scheduleClockEventWithValue(patch, 1, 2, 7);  // already late: raised to 10
    engine.scheduleClockEventWithValue(patch, 1, 16, 8); // later in this block
    engine.scheduleClockEventWithValue(patch, 1, 17, 7);
    engine.scheduleClockEventWithValue(patch, 1, 35, 7); // a later block
    engine.scheduleEvent(bang(tagA, 12));
    // Flushing only clock 1 ticks with value 7 leaves the value-8 tick alone.
    patch->onEvent = [](RecordingPatch& self, const RecordedCall& call) {
        if (call.text == "bang " + tagText(tagA))
            self.engine().flushClockEventsWithValue(&self, 1, 7, true);
    };

    harness.block();
    harness.block();
    harness.block();

    // The late tick is raised to the block start 10. The flush inside the bang at 12 delivers the
    // ticks at 17 and 35 at once with their own times. Both are therefore recorded before the tick
    // at 16, which dispatch reaches only after the bang returns.
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{
                                  "clock 1 7 @10", "bang " + tagText(tagA) + " @12",
                                  "clock 1 7 @17", // flushed out of this block, delivered inside the bang
                                  "clock 1 7 @35", // flushed out of the scheduled list
                                  "clock 1 8 @16", // another value: stays
                              }));
}

// ---- MIDI ----

TEST(EngineMidi, LengthFollowsTheStatusByte)
{
    struct Case {
        int status;
        std::int64_t length;
    };
    // 0x80, 0x90, 0xB0, 0xE0, 0xF0, 0xF2 and the non-status byte 0x40 give 3 bytes; 0xC0, 0xD5,
    // 0xDF, 0xF1 and 0xF3 give 2; 0xF6, 0xF8, 0xFE and 0xFF give 1.
    const Case cases[] = {{0x90, 3}, {0x80, 3}, {0xB0, 3}, {0xE0, 3}, {0xC0, 2}, {0xD5, 2}, {0xDF, 2}, {0xF0, 3},
                          {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1}, {0xFE, 1}, {0xFF, 1}, {0x40, 3}};
    EngineHarness harness;
    harness.settle();
    harness.patch->onProcess = [&](RecordingPatch& self) {
        for (const Case& c : cases)
            self.engine().sendMidiEvent(0, c.status, 1, 2);
    };
    harness.block();
    ASSERT_EQ(harness.midiOutput.size(), std::size(cases));
    for (std::size_t position = 0; position < std::size(cases); ++position) {
        EXPECT_EQ(harness.midiOutput[position].length, cases[position].length) << std::hex << cases[position].status;
        EXPECT_EQ(harness.midiOutput[position].data[0], cases[position].status);
    }
}

TEST(EngineMidi, ListItemsBecomeTruncatedBytesInTriplesAndAShortLastEvent)
{
    EngineHarness harness;
    harness.settle(); // now = 10
    harness.patch->onEvent = [](RecordingPatch& self, const RecordedCall&) {
        list bytes;
        // Each item is cut toward zero: 144.9 gives 144, 0.7 gives 0 and 7.9 gives 7. Seven items
        // make two full triples and one single-byte event, whose unused bytes read 0.
        for (double item : {144.9, 60.99, 100.5, 128.0, 64.2, 0.7, 7.9})
            bytes.push(item);
        self.engine().sendMidiEventList(2, bytes);
    };
    harness.engine.scheduleEvent(bang(tagA, 17)); // emitted while the bang at 17 is delivered
    harness.block();

    ASSERT_EQ(harness.midiOutput.size(), 3u);
    const MidiEvent& first = harness.midiOutput[0];
    const MidiEvent& second = harness.midiOutput[1];
    const MidiEvent& last = harness.midiOutput[2];
    EXPECT_EQ(first.length, 3);
    EXPECT_EQ((std::vector<int>{first.data[0], first.data[1], first.data[2]}), (std::vector<int>{144, 60, 100}));
    EXPECT_EQ(second.length, 3);
    EXPECT_EQ((std::vector<int>{second.data[0], second.data[1], second.data[2]}), (std::vector<int>{128, 64, 0}));
    EXPECT_EQ(last.length, 1);
    EXPECT_EQ((std::vector<int>{last.data[0], last.data[1], last.data[2]}), (std::vector<int>{7, 0, 0}));
    for (const MidiEvent& midi : harness.midiOutput) {
        EXPECT_EQ(midi.time, 10) << "stamped with the block start, whatever the patch's event time";
        EXPECT_EQ(midi.port, 2);
    }
}

TEST(EngineMidi, IncomingMidiReachesThePatchInTimeOrderKeepingTheOrderOfEqualTimes)
{
    EngineHarness harness;
    harness.settle(); // now = 10
    auto midi = [](MillisecondTime time, MidiData note) {
        MidiEvent event;
        event.time = time;
        event.length = 3;
        event.data[0] = 0x90;
        event.data[1] = note;
        event.data[2] = 100;
        return event;
    };
    // Given out of order: 12 comes first and the two at 14 keep their input order (note 1 before
    // note 3). The event at 25 lies past this block's end at 20.
    harness.midiInput = {midi(14, 1), midi(12, 2), midi(14, 3), midi(25, 4)};
    harness.block();
    harness.midiInput.clear();
    EXPECT_EQ(harness.patch->texts(),
              (std::vector<std::string>{"midi 90 02 64 @12", "midi 90 01 64 @14", "midi 90 03 64 @14"}));
    harness.patch->calls.clear();
    harness.block();
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"midi 90 04 64 @25"}));
}

// ---- Outputs, clock and outlets ----

TEST(EngineProcess, ChannelsBeyondThePatchOutputsAreZeroedAndTheClockAdvancesOneBlock)
{
    EngineHarness harness;
    harness.settle();
    // Prefilled with 9.0 so leftovers would show. The patch writes 0.25 and 0.5 to its two outputs
    // and is told of only two channels, so channels 2 and 3 must be zeroed by the engine.
    ChannelBuffers<double> outputs(4, 10, 9.0);
    EXPECT_TRUE(harness.engine.process(nullptr, 0, outputs.pointers(), 4, 10, nullptr, nullptr));
    EXPECT_EQ(outputs[0], std::vector<double>(10, 0.25));
    EXPECT_EQ(outputs[1], std::vector<double>(10, 0.5));
    EXPECT_EQ(outputs[2], std::vector<double>(10, 0.0));
    EXPECT_EQ(outputs[3], std::vector<double>(10, 0.0));
    EXPECT_EQ(harness.patch->lastOutputCount, 2u);
    EXPECT_EQ(harness.engine.getCurrentTime(), 20);
}

TEST(EngineProcess, AnUnpreparedPatchGivesSilenceAndKeepsClockAndEvents)
{
    // The engine is not prepared for the first blocks, which must still return true and give
    // silent outputs.
    Engine engine;
    auto* patch = new RecordingPatch();
    engine.setPatcher(patch);
    engine.scheduleEvent(bang(tagA, 0));
    ChannelBuffers<double> outputs(2, 16, 9.0);

    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE(engine.process(nullptr, 0, outputs.pointers(), 2, 16, nullptr, nullptr));

    EXPECT_EQ(outputs[0], std::vector<double>(16, 0.0));
    EXPECT_EQ(outputs[1], std::vector<double>(16, 0.0));
    EXPECT_EQ(engine.getCurrentTime(), 0);
    EXPECT_TRUE(std::isfinite(engine.getCurrentTime()));
    EXPECT_EQ(patch->processCount, 0);
    EXPECT_EQ(patch->calls.size(), 1u) << "only the initialisation";

    // Once prepared at 1000 Hz, the bang kept from before is delivered, and 16 frames advance the
    // clock to 16.
    engine.prepareToProcess(1000, 16, false);
    engine.process(nullptr, 0, outputs.pointers(), 2, 16, nullptr, nullptr);
    EXPECT_EQ(patch->calls.back().text, "bang " + tagText(tagA));
    EXPECT_EQ(engine.getCurrentTime(), 16);
}

TEST(EngineProcess, OutletsGoOutAtOnceOutsideTheProcessAndOneBlockLaterFromInsideIt)
{
    EngineHarness harness;
    harness.settle(); // now = 10
    auto* patch = harness.patch;
    patch->onProcess = [](RecordingPatch& self) {
        if (self.processCount == 2)
            self.engine().sendOutlet(&self, 4, 0.5, 3);
    };
    // Called outside process, the outlet reaches the patch at once, stamped with the current time
    // 10.
    harness.engine.sendOutlet(patch, 1, 2, 0);
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"outlet now 1 2 @10"}));
    patch->calls.clear();

    harness.block(); // the patch's second block: the outlet waits for a block and three samples
    harness.block();
    harness.block();
    // The outlet sent during the block from 10 to 20 waits one block plus its offset of 3 samples:
    // 20 + 3 = 23.
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"outlet 4 0.5 @23"}));
}

TEST(EngineProcess, DataUpdatesReachThePatchAtOnceDuringDispatchAndAtTheNextBlockOtherwise)
{
    EngineHarness harness;
    harness.settle(); // now = 10
    auto* patch = harness.patch;
    patch->onEvent = [](RecordingPatch& self, const RecordedCall& call) {
        // Inside dispatch the update reaches the patch right after the bang, at the bang's time
        // 14.
        if (call.text == "bang " + tagText(tagA))
            self.engine().notifyDataRefUpdated(-1);
    };
    patch->onProcess = [](RecordingPatch& self) {
        if (self.processCount == 2)
            self.engine().notifyDataRefUpdated(5);
    };
    harness.engine.scheduleEvent(bang(tagA, 14));
    harness.block();
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"bang " + tagText(tagA) + " @14", "dataview -1 @14"}));
    patch->calls.clear();
    // The update sent from inside process waits for the next block and arrives at its start, 20.
    harness.block();
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"dataview 5 @20"}));
}

// ---- Presets inside the dispatch ----

TEST(EnginePresetEvents, GetAnswersThroughTheCallbackAndGetWithoutCallbackFailsTheBlockOnly)
{
    EngineHarness harness(patchWithParameters(2));
    harness.settle();
    // values holds the patch's current parameter values, which a Get reports by parameter name.
    harness.patch->values = {4, 6};

    std::shared_ptr<PatcherState> captured;
    harness.engine.scheduleEvent(
        PresetEvent(0, PresetEvent::Get, nullptr, [&](std::shared_ptr<PatcherState> state) { captured = state; }));
    harness.block();
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->getNumber("p0"), 4);
    EXPECT_EQ(captured->getNumber("p1"), 6);

    harness.engine.scheduleEvent(PresetEvent(0, PresetEvent::Get));
    harness.engine.scheduleEvent(bang(tagA, 0));
    // A Get without a callback throws std::bad_function_call out of block(). The bang due with it
    // is lost too, as the single recorded call after the next block shows.
    EXPECT_THROW(harness.block(), std::bad_function_call);

    // The failed dispatch is gone; the engine goes on with the next block.
    harness.patch->calls.clear();
    harness.engine.scheduleEvent(bang(tagB, 0));
    EXPECT_TRUE(harness.block());
    EXPECT_EQ(harness.patch->calls.size(), 1u);
    EXPECT_EQ(harness.patch->calls[0].text, "bang " + tagText(tagB));
}

TEST(EnginePresetEvents, SetAppliesTheStateAtItsTime)
{
    EngineHarness harness(patchWithParameters(2));
    harness.settle();
    auto state = std::make_shared<PatcherState>();
    state->add("p1", 42.0);
    harness.engine.scheduleEvent(PresetEvent(14, PresetEvent::Set, state));
    harness.block();
    // The Set at 14 is recorded as setPreset and then applies p1 = 42 as a parameter change at the
    // same time.
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"setPreset @14", "param 1 42 @14"}));
    EXPECT_EQ(harness.patch->values[1], 42);
}

} // namespace
} // namespace tromvelix::test
