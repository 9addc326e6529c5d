/*
 * Tests the host-side parameter interfaces an engine creates: types 0 and 1 are asynchronous, 2
 * synchronous and 3 a trigger interface. InterfaceHarness pairs an EngineHarness running a
 * reporting patch with a RecordingEventHandler. block() runs one audio block, in which the patch
 * receives host events and reports values back. handler.drain() plays the host side, delivering
 * those reports and moving the interface's shadow values. The asynchronous tests follow a value
 * through that loop, covering echoes of the host's own sets, rate-limited reports, stale reports
 * overtaken by newer host sets and concurrent host threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "runtime/events/message_tag.h"
#include "runtime/parameters/parameter_interface_async.h"
#include "runtime/parameters/parameter_interface_sync.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/drain_pause.h"
#include "tests/support/engine_harness.h"
#include "tests/support/recording_event_handler.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

// Builds count parameters p0, p1 and so on, with range 0 to 1 and start value 0.125, the values
// the tests read back before any change; reportChanges makes the patch report the values it takes.
RecordingPatch* reportingPatch(int count = 8)
{
    std::vector<RecordingPatch::Parameter> parameters;
    for (int index = 0; index < count; ++index)
        parameters.push_back({"p" + std::to_string(index), 0, 1, 0.125});
    auto* patch = new RecordingPatch(parameters);
    patch->reportChanges = true;
    return patch;
}

// An engine harness with a host-side parameter interface of the given type. Blocks
// of 20 ms, so that every block after the first flushes the patch's reports.
struct InterfaceHarness {
    // Members initialise in declaration order, so handler exists before the engine receives its
    // address, and parameters is destroyed before the engine and the handler.
    explicit InterfaceHarness(std::int32_t type, bool withHandler = true)
        : engineHarness(reportingPatch(), 1000, 20),
          parameters(engineHarness.engine.createParameterInterface(type, withHandler ? &handler : nullptr))
    {
        // Afterwards the engine's time reads 20, the start of the first block a test runs.
        engineHarness.settle();
    }

    RecordingPatch& patch() { return *engineHarness.patch; }
    void block(Index frames = 0) { engineHarness.block(frames); }

    RecordingEventHandler handler;
    EngineHarness engineHarness;
    std::unique_ptr<ParameterEventInterface> parameters;
};

// ---- Asynchronous interfaces ----

TEST(AsyncParameterInterface, HostChangeIsVisibleAtOnceReachesThePatchAndItsEchoIsDropped)
{
    for (const std::int32_t type : {0, 1}) {
        InterfaceHarness harness(type);
        auto& parameters = *harness.parameters;

        parameters.setParameterValue(3, 1.5, 0);
        // The shadow takes the constrained value at once: 1.5 clamps to the top of the range 0 to
        // 1.
        EXPECT_EQ(parameters.getParameterValue(3), 1.0) << "constrained shadow, type " << type;
        EXPECT_EQ(harness.patch().values[3], 0.125) << "the patch waits for the next block";

        harness.block();
        EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 2) << "the patch reported the value back";
        harness.handler.drain();
        EXPECT_EQ(harness.patch().values[3], 1.0);
        // The set reaches the patch at the start of the block that began at 20.
        EXPECT_EQ(harness.patch().texts(), (std::vector<std::string>{"param 3 1 @20"}));
        EXPECT_TRUE(harness.handler.parameterTexts().empty()) << "the patch's report of the host's own value";
        EXPECT_EQ(parameters.getParameterValue(3), 1.0);
    }
}

TEST(AsyncParameterInterface, ValuesThePatchChangesReachTheHandlerAndTheShadow)
{
    InterfaceHarness harness(1);
    // The patch itself moves parameter 2 (not the host's change, so no echo).
    harness.engineHarness.engine.scheduleParameterChange(2, 0.75, 0);
    harness.block();
    EXPECT_EQ(harness.parameters->getParameterValue(2), 0.125) << "shadows change on the host side only";
    harness.handler.drain();
    EXPECT_EQ(harness.handler.parameterTexts(), (std::vector<std::string>{"param 2 0.75 @20"}));
    EXPECT_EQ(harness.parameters->getParameterValue(2), 0.75);
    EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 2);
}

TEST(AsyncParameterInterface, ReportsOfOneParameterGoOutAtMostEveryFifteenMilliseconds)
{
    auto* patch = reportingPatch();
    EngineHarness engineHarness(patch, 1000, 1); // blocks of 1 ms
    RecordingEventHandler handler;
    std::unique_ptr<ParameterEventInterface> parameters(engineHarness.engine.createParameterInterface(1, &handler));

    std::vector<int> flushedInBlock;
    int value = 0;
    // Each block the patch moves parameter 7 to the next integer, 1, 2, 3 and so on, reporting
    // every change.
    patch->onProcess = [&](RecordingPatch& self) {
        ++value;
        self.engine().notifyParameterValueChanged(7, value, false);
    };
    for (int block = 0; block < 20; ++block) {
        const int before = handler.eventsAvailableCount.load();
        engineHarness.block();
        if (handler.eventsAvailableCount.load() != before)
            flushedInBlock.push_back(block);
    }
    handler.drain();

    // The first report leaves in block 0; later ones wait until 15 ms have passed. Block 15
    // therefore sends the value 16 reached by then, and values 2 to 15 are never delivered.
    EXPECT_EQ(flushedInBlock, (std::vector<int>{0, 15}));
    EXPECT_EQ(handler.parameterTexts(), (std::vector<std::string>{"param 7 1 @0", "param 7 16 @0"}));
    EXPECT_EQ(parameters->getParameterValue(7), 16);
}

// The engine reporting 0.25 for parameter 3, a value either the host or the patch itself set, for
// the host to overtake with a newer set.
const struct {
    const char* what;
    bool hostSetFirst; // else the patch changed the value itself
} olderReports[] = {{"the host's own earlier value", true}, {"a value the patch set", false}};

void reportOlderValue(InterfaceHarness& harness, bool hostSetFirst)
{
    if (hostSetFirst)
        harness.parameters->setParameterValue(3, 0.25, 0);
    else
        harness.engineHarness.engine.scheduleParameterChange(3, 0.25, 0);
    // One block makes the engine report 0.25; the report waits for the next drain.
    harness.block();
}

// The engine's report of a value can reach the host side after the host has set a newer
// one; it must not put the older value back, or a host that skips values it already
// reads would never send its newer one again.
TEST(AsyncParameterInterface, AReportOvertakenByANewerHostSetLeavesTheHostsValue)
{
    for (const auto& c : olderReports) {
        SCOPED_TRACE(c.what);
        InterfaceHarness harness(1);
        auto& parameters = *harness.parameters;
        reportOlderValue(harness, c.hostSetFirst);
        // The host sets 0.75 before that report is drained.
        parameters.setParameterValue(3, 0.75, 0);
        harness.handler.drain();
        EXPECT_EQ(parameters.getParameterValue(3), 0.75);
        // The drained report is older than the host's set, so it is dropped rather than delivered.
        EXPECT_TRUE(harness.handler.parameterTexts().empty());

        harness.block();
        harness.handler.drain();
        // The next block carries 0.75 to the patch, and the shadow still holds it.
        EXPECT_EQ(harness.patch().values[3], 0.75);
        EXPECT_EQ(parameters.getParameterValue(3), 0.75);
    }
}

// The same race at its narrowest: the host sets a newer value on another thread after the drain
// has found the report current and before it keeps the report's value. A host that skips values
// it already reads then sets the report's value again; the host's last word must stand.
TEST(AsyncParameterInterface, AHostSetLandingWhileTheDrainKeepsAnOlderReportStands)
{
    for (const auto& c : olderReports) {
        SCOPED_TRACE(c.what);
        InterfaceHarness harness(1);
        auto& parameters = *harness.parameters;
        reportOlderValue(harness, c.hostSetFirst);

        // The pause runs inside the drain for each parameter it handles; for parameter 3 it
        // completes a set on another thread before the drain goes on.
        setDrainPause(parameters, [&](ParameterIndex index) {
            if (index == 3)
                std::thread([&] { parameters.setParameterValue(3, 0.75, 0); }).join();
        });
        harness.handler.drain();
        // An empty function removes the pause for the rest of the test.
        setDrainPause(parameters, {});
        EXPECT_EQ(parameters.getParameterValue(3), 0.75) << "read back at once";
        EXPECT_TRUE(harness.handler.parameterTexts().empty()) << "the older value is no news";

        // A host that sets only values it does not already read; since the shadow holds 0.75,
        // setting 0.25 goes through.
        const auto hostSets = [&](double value) {
            if (parameters.getParameterValue(3) != value)
                parameters.setParameterValue(3, value, 0);
        };
        hostSets(0.25);
        // Two rounds let the set reach the patch and its echo come back before the final reads.
        for (int settle = 0; settle < 2; ++settle) {
            harness.block();
            harness.handler.drain();
        }
        EXPECT_EQ(harness.patch().values[3], 0.25);
        EXPECT_EQ(parameters.getParameterValue(3), 0.25);
    }
}

TEST(AsyncParameterInterface, WithoutHandlerReportsOnlyMoveTheShadows)
{
    // The interface has no handler: the patch's parameter report still moves the shadow, while its
    // bang and presetTouched call produce nothing for drainEvents to deliver.
    InterfaceHarness harness(1, false);
    harness.patch().onProcess = [](RecordingPatch& self) {
        self.engine().notifyParameterValueChanged(5, 0.5, false);
        self.engine().sendBangMessage(messageTagHash("Trig"), 0, 0);
        self.engine().presetTouched();
    };
    harness.block();
    EXPECT_EQ(harness.parameters->getParameterValue(5), 0.5);
    EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 0);
    harness.parameters->drainEvents();
    EXPECT_TRUE(harness.handler.events.empty());
}

TEST(AsyncParameterInterface, IndicesOutsideTheParametersReadZeroAndWriteNothing)
{
    InterfaceHarness harness(1);
    auto& parameters = *harness.parameters;
    // -1, 8 (one past the last of 8 parameters) and 2^40 all fall outside.
    for (const ParameterIndex index : {ParameterIndex{-1}, ParameterIndex{8}, ParameterIndex{1} << 40}) {
        EXPECT_EQ(parameters.getParameterValue(index), 0) << index;
        parameters.setParameterValue(index, 0.5, 0);
        parameters.scheduleEvent(ParameterEvent{index, 0, 0.5});
        EXPECT_EQ(parameters.getParameterValue(index), 0) << index;
    }
    harness.patch().onProcess = [](RecordingPatch& self) {
        self.engine().notifyParameterValueChanged(-1, 3, false);
        self.engine().notifyParameterValueChanged(8, 3, false);
    };
    harness.block();
    harness.handler.drain();
    EXPECT_TRUE(harness.handler.parameterTexts().empty());
    // Three indices, each sent once through setParameterValue and once through scheduleEvent, make
    // the 6 calls.
    EXPECT_EQ(harness.patch().calls.size(), 6u) << "the events still reach the patch, which ignores them";
}

TEST(AsyncParameterInterface, LateHostEventsEnterAtTheBlockStartAfterEventsAlreadyThere)
{
    InterfaceHarness harness(1); // now = 20
    const MessageTag first = messageTagHash("first");
    const MessageTag late = messageTagHash("late");
    // An engine event already waiting at 20, the block start.
    harness.engineHarness.engine.scheduleEvent(MessageEvent(first, 0, 20));
    // Time 3 lies before the block start of 20, so the event is placed at 20, after the one
    // already there.
    harness.parameters->scheduleEvent(MessageEvent(late, 0, 3));
    harness.block();
    EXPECT_EQ(harness.patch().texts(),
              (std::vector<std::string>{"bang " + tagText(first) + " @20", "bang " + tagText(late) + " @20"}));
}

TEST(AsyncParameterInterface, AReportSentAtOnceDuringAPresetSupersedesTheOneWaitingForAFlush)
{
    auto* patch = reportingPatch();
    EngineHarness engineHarness(patch, 1000, 1);
    RecordingEventHandler handler;
    std::unique_ptr<ParameterEventInterface> parameters(engineHarness.engine.createParameterInterface(1, &handler));
    engineHarness.block(); // start-up
    engineHarness.block(); // first flush: nothing pending, the next flush 15 ms on

    engineHarness.engine.scheduleParameterChange(0, 0.25, 0);
    engineHarness.block(); // the report of 0.25 waits for the next flush
    auto state = std::make_unique<PatcherState>();
    state->add("p0", 0.875);
    engineHarness.engine.setPreset(std::move(state)); // reports 0.875 at once
    for (int block = 0; block < 20; ++block)
        engineHarness.block();
    handler.drain();

    // Only the preset's value reaches the handler; the earlier report of 0.25 that was waiting for
    // a flush is discarded.
    EXPECT_EQ(handler.parameterTexts(), (std::vector<std::string>{"param 0 0.875 @3"}));
    EXPECT_EQ(parameters->getParameterValue(0), 0.875);
    EXPECT_EQ(patch->values[0], 0.875);
}

TEST(AsyncParameterInterface, AfterTheWrapperIsGoneTheEngineStopsCallingTheHandler)
{
    InterfaceHarness harness(1);
    harness.patch().onProcess = [](RecordingPatch& self) { self.engine().sendTempoEvent(120); };
    harness.block();
    EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 2);

    // Destroying the wrapper stops the calls: the count stays at 2 through three more blocks.
    harness.parameters.reset();
    for (int block = 0; block < 3; ++block)
        harness.block();
    EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 2);

    // A new interface registers while the old implementation is released.
    RecordingEventHandler second;
    std::unique_ptr<ParameterEventInterface> again(harness.engineHarness.engine.createParameterInterface(1, &second));
    harness.block();
    second.drain();
    // Blocks started at 20, 40, 60 and 80, so the first block with the new interface starts at
    // 100, and its tempo event goes to the second handler.
    EXPECT_EQ(second.texts(), (std::vector<std::string>{"tempo 120 @100"}));
}

TEST(AsyncParameterInterface, HostThreadsSetValuesWhileBlocksRunAndTheLastOfEachThreadWins)
{
    InterfaceHarness harness(1);
    auto& parameters = *harness.parameters;
    constexpr int changes = 500;
    std::atomic<int> producersDone{0};
    // Each producer sets its parameter to 1/500, 2/500 and so on, ending at 1.
    auto produce = [&](ParameterIndex index) {
        for (int step = 1; step <= changes; ++step)
            parameters.setParameterValue(index, step / double(changes), 0);
        ++producersDone;
    };
    std::thread first(produce, 0);
    std::thread second(produce, 1);
    // The host side drains on its own thread while the main thread runs blocks, so sets, blocks
    // and drains overlap.
    std::thread messageThread([&] {
        while (producersDone.load() < 2)
            harness.handler.drain();
    });
    while (producersDone.load() < 2)
        harness.block();
    first.join();
    second.join();
    messageThread.join();
    // Two more blocks and a drain after the producers finish bring the last value, 1, to both the
    // patch and the shadows.
    harness.block();
    harness.block();
    harness.handler.drain();

    EXPECT_EQ(harness.patch().values[0], 1.0);
    EXPECT_EQ(harness.patch().values[1], 1.0);
    EXPECT_EQ(parameters.getParameterValue(0), 1.0);
    EXPECT_EQ(parameters.getParameterValue(1), 1.0);
}

// ---- Synchronous and trigger interfaces ----

TEST(SyncParameterInterface, DeliversAtOnceAndDropsOnlyTheEchoOfAValueItAlreadyShows)
{
    InterfaceHarness harness(2);
    auto& parameters = *harness.parameters;
    EXPECT_EQ(parameters.getParameterValue(1), 0.125) << "read from the patch itself";

    parameters.setParameterValue(1, 0.5, 0);
    harness.block();
    // The sync shadow still held 0.125, so the patch's report is news.
    EXPECT_EQ(harness.handler.parameterTexts(), (std::vector<std::string>{"param 1 0.5 @20"}));
    harness.handler.clear();

    // Setting 0.5 again, the value the shadow already shows, produces a report that is dropped as
    // an echo.
    parameters.setParameterValue(1, 0.5, 0);
    harness.block();
    EXPECT_TRUE(harness.handler.parameterTexts().empty()) << "its own echo of a value it shows";

    harness.engineHarness.engine.scheduleParameterChange(1, 0.5, 0);
    harness.block();
    // Blocks began at 20, 40 and now 60, the time of this delivery.
    EXPECT_EQ(harness.handler.parameterTexts(), (std::vector<std::string>{"param 1 0.5 @60"}))
        << "the same value from another source is delivered";
    // The synchronous interface delivers without raising the events-available count, which stays
    // 0.
    EXPECT_EQ(harness.handler.eventsAvailableCount.load(), 0);
}

TEST(TriggerParameterInterface, SchedulingRunsTheDispatchUpToTheEventAtOnce)
{
    InterfaceHarness harness(3); // now = 20
    const MessageTag tag = messageTagHash("go");
    // Time 4 lies before the current time 20, so the event is dispatched at 20 without waiting for
    // a block.
    harness.parameters->scheduleEvent(MessageEvent(tag, 0, 4));
    EXPECT_EQ(harness.patch().texts(), (std::vector<std::string>{"bang " + tagText(tag) + " @20"}));
    // An event at 24, past the current time, is dispatched at once with its own time, while the
    // engine clock stays at 20.
    harness.parameters->scheduleEvent(MessageEvent(tag, 0, 24));
    EXPECT_EQ(harness.patch().calls.size(), 2u);
    EXPECT_EQ(harness.patch().calls[1].time, 24);
    EXPECT_EQ(harness.engineHarness.engine.getCurrentTime(), 20) << "the clock moves with blocks only";
}

} // namespace
} // namespace tromvelix::test
