/*
 * Exercises the core object with malformed and excessive input: events stamped NaN, ten thousand
 * queued parameter changes, an event consumer that never drains, and an out-of-range list read
 * inside a block. Rig wraps a RecordingPatch in a CoreObject and runs one settling block. It then
 * clears the recording, so each test sees only what it causes. Tests queue input, call block(),
 * and inspect the patch's recorded calls or the handler's reports. AllocationCounter scopes check
 * that the blocks themselves allocate nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/core_object.h"
#include "runtime/events/message_tag.h"
#include "tests/support/channel_buffers.h"
#include "tests/support/child_process.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/recording_event_handler.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A core object around a recording patch at 1000 Hz (one sample per ms), blocks of 10.
struct Rig {
    // patch is declared before core, so it is already set when the factory lambda handed to core
    // reads it.
    Rig() : patch(new RecordingPatch({{"gain", 0, 1, 0}, {"pan", 0, 1, 0}})), core(&handler, [this] { return patch; })
    {
        core.prepareToProcess(1000, 10);
        midiOutput.reserve(64);
        // The settling block, the drain and the clear leave the clock past the first block, with
        // nothing recorded and the handler emptied.
        block();
        handler.drain();
        patch->calls.clear();
    }

    void block()
    {
        midiOutput.clear();
        // No audio inputs and two output channels of ten frames; MIDI input is passed as null when
        // nothing was queued.
        core.process(nullptr, 0, channels.pointers(), 2, 10, midiInput.empty() ? nullptr : &midiInput, &midiOutput);
        midiInput.clear();
    }

    std::vector<RecordedCall> callsStarting(const std::string& prefix) const
    {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : patch->calls)
            if (call.text.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    RecordingEventHandler handler;
    RecordingPatch* patch; // owned by the engine
    CoreObject core;
    ChannelBuffers<double> channels{2, 10};
    std::vector<MidiEvent> midiInput;
    std::vector<MidiEvent> midiOutput;
};

TEST(EngineBadInput, EventsWithoutAValidTimeAreDueAtTheNextBlock)
{
    Rig rig;
    rig.block();
    // Read after the extra block, so the next block starts here, and NaN-timed events must be
    // delivered at exactly this time.
    const MillisecondTime blockStart = rig.core.getCurrentTime();
    rig.core.setParameterValue(1, 0.75, kNaN);
    rig.core.sendMessage(messageTagHash("bang me"), kNaN);
    rig.midiInput.push_back(MidiEvent{kNaN, 0, 3, {0x90, 60, 100}});
    rig.block();

    const struct {
        const char* prefix;
    } delivered[] = {{"param 1 0.75"}, {"bang"}, {"midi 90 3c 64"}};
    // Each kind must arrive exactly once, neither dropped nor duplicated, stamped with the block
    // start.
    for (const auto& d : delivered) {
        const auto calls = rig.callsStarting(d.prefix);
        ASSERT_EQ(calls.size(), 1u) << d.prefix << ": " << ::testing::PrintToString(rig.patch->texts());
        EXPECT_EQ(calls[0].time, blockStart) << d.prefix;
    }
}

TEST(EngineBadInput, AFloodOfQueuedEventsWaitsForLaterBlocksWithoutAllocatingAndNoneIsLost)
{
    Rig rig;
    constexpr int changes = 10000;
    // Odd changes go to parameter 1 and even ones to parameter 0, with value change/10000; the
    // last change to parameter 0 is change 10000, so its final text is param 0 1.
    for (int change = 1; change <= changes; ++change)
        rig.core.setParameterValue(change % 2, change / double(changes), rig.core.getCurrentTime());
    rig.patch->calls.reserve(2 * changes); // the recording itself is not the engine's
    // Counting starts after every change is queued and the recording has room, so only allocations
    // made by the blocks are counted.
    AllocationCounter counter;
    for (int block = 0; block < 8; ++block)
        rig.block();
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(rig.callsStarting("param").size(), std::size_t(changes));
    EXPECT_EQ(rig.callsStarting("param 0").back().text, "param 0 1");
}

TEST(EngineBadInput, AConsumerThatNeverDrainsCostsDisplayMessagesButNoAllocationAndNoParameterValue)
{
    Rig rig;
    list levels;
    // Reserving two items before counting lets the per-block pushes, after length is reset to 0,
    // reuse the same storage.
    levels.reserve(2);
    rig.patch->onProcess = [&levels](RecordingPatch& self) {
        levels.length = 0;
        levels.push(0.5);
        levels.push(self.processCount);
        self.engine().sendListMessage(messageTagHash("levels"), 0, levels, self.engine().getCurrentTime());
        self.engine().notifyParameterValueChanged(0, self.processCount % 100 / 100.0, true);
    };
    for (int block = 0; block < 3; ++block)
        rig.block();
    rig.handler.drain();
    rig.handler.clear();

    AllocationCounter counter;
    constexpr int blocks = 6000; // far more than the outgoing queue holds
    for (int block = 0; block < blocks; ++block)
        rig.block();
    EXPECT_EQ(counter.count(), 0u);
    const int lastCount = rig.patch->processCount;

    rig.handler.drain();
    rig.block(); // the report held back while the queue was full goes out now
    rig.handler.drain();
    const auto reports = rig.handler.parameterTexts();
    ASSERT_FALSE(reports.empty());
    char expected[64];
    // The report sent in the extra block comes from processCount lastCount + 1; %g formats it the
    // way reports print numbers, and the time after " @" is cut off before comparing.
    std::snprintf(expected, sizeof expected, "param 0 %g", (lastCount + 1) % 100 / 100.0);
    EXPECT_EQ(reports.back().substr(0, reports.back().find(" @")), expected);
    EXPECT_EQ(rig.core.getParameterValue(0), (lastCount + 1) % 100 / 100.0);
}

TEST(EngineBadInput, AListErrorInABlockIsPrintedByTheThreadThatDrainsNotInTheBlock)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    const auto result = runInChild([] {
        Rig rig;
        rig.patch->onProcess = [](RecordingPatch&) {
            list empty;
            volatile double read = empty[3];
            (void)read;
        };
        rig.block();
        std::fputs("block done\n", stdout);
        std::fflush(stdout);
        rig.handler.drain();
        rig.block();
        rig.handler.drain();
    });
    EXPECT_EQ(result.exitCode, 0);
    // The error text must follow the marker, so it was printed by the drain rather than inside the
    // block, and the child still exits with 0.
    EXPECT_EQ(result.output, "block done\nlist index out of range\n");
}

} // namespace
} // namespace tromvelix::test
