/*
 * Tests how PatcherEventSender and the plain EventSender route each alternative of EventVariant.
 * Untargeted events go to the default target and targeted ones to their own target. Tempo and the
 * other transport kinds always reach the patch, several kinds are dropped, and times below the
 * clamp time are raised to it. The SenderRouting fixture records the calls on two patchers and
 * gathers them in one list per send.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/events/event_sender.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/event_recording_patcher.h"

namespace {

using namespace patchrt;
using tromvelix::test::EventRecordingPatcher;

struct RoutingCase {
    const char* name;
    EventVariant event;
    // An empty list means the sender drops the event.
    std::vector<std::string> expected; // every call, on either patcher
};

std::unique_ptr<list> twoItems()
{
    auto l = std::make_unique<list>();
    l->push(1);
    l->push(2);
    return l;
}

class SenderRouting : public ::testing::Test {
protected:
    // Calls the patch and the other target received, in order.
    std::vector<std::string> delivered()
    {
        // The patch's calls come first and the other target's after, so the order shows only who
        // got what, not how deliveries interleaved.
        std::vector<std::string> all = patch.calls;
        all.insert(all.end(), other.calls.begin(), other.calls.end());
        patch.calls.clear();
        other.calls.clear();
        return all;
    }

    EventRecordingPatcher patch{"patch"};
    EventRecordingPatcher other{"other"};
};

TEST_F(SenderRouting, PatcherSenderDeliversEachKindToItsTarget)
{
    EventTarget* const own = &other;
    const MessageTag tag = messageTagHash("Trig");
    const std::string tagText = std::to_string(tag);
    // Moving from movedOut leaves it a shell of kind Moved; the table sends that shell and expects
    // nothing delivered.
    MessageEvent movedOut(tag, 0, 20, 1.0);
    MessageEvent taker(std::move(movedOut));

    // Every event is at 20, above the clamp time of 10, so times pass through unchanged. Only the
    // Updated kind of DataRefEvent arrives, as a dataView call; kinds 0 and 2 are dropped, as are
    // preset, start-up, empty, reserved and valueless events.
    const RoutingCase cases[] = {
        {"clock, no target", ClockEvent{4, 20, 0.5, true, nullptr}, {"patch clock @20 4 value 0.5"}},
        {"clock, own target", ClockEvent{4, 20, 0, false, own}, {"other clock @20 4 novalue 0"}},
        {"midi, no target", MidiEvent{20, 0, 2, {0xC0, 5, 0}, nullptr}, {"patch midi @20 port 0 192 5"}},
        {"data view, kind 1", DataRefEvent{3, 20, DataRefEvent::Updated, nullptr}, {"patch dataView @20 3"}},
        {"data view, own target", DataRefEvent{3, 20, DataRefEvent::Updated, own}, {"other dataView @20 3"}},
        {"data reference, kind 0", DataRefEvent{3, 20, 0, nullptr}, {}},
        {"data reference, kind 2", DataRefEvent{3, 20, 2, own}, {}},
        {"outlet, no target", OutletEvent{20, &patch, 1, 0.5, nullptr}, {"patch outlet @20 1 0.5 from sender"}},
        {"outlet, own target", OutletEvent{20, nullptr, 1, 0.5, own}, {"other outlet @20 1 0.5 from nobody"}},
        {"parameter, no target", ParameterEvent{2, 20, 7, nullptr, nullptr}, {"patch setParameterValue 2 7 @20"}},
        {"parameter, own target", ParameterEvent{2, 20, 7, nullptr, own}, {"other setParameterValue 2 7 @20"}},
        {"number message", MessageEvent(tag, 9, 20, 2.5), {"patch num @20 " + tagText + "/9 2.5"}},
        {"list message", MessageEvent(tag, 0, 20, twoItems()), {"patch list @20 " + tagText + "/0 1 2"}},
        {"bang message, own", MessageEvent(tag, 0, 20, own), {"other bang @20 " + tagText + "/0"}},
        {"moved-out message", movedOut, {}},
        {"tempo, own target ignored", TempoEvent{20, 120}, {"patch tempo @20 120"}},
        {"transport", TransportEvent{20, 1}, {"patch transport @20 1"}},
        {"beat time", BeatTimeEvent{20, 8}, {"patch beatTime @20 8"}},
        {"time signature", TimeSignatureEvent{20, 7, 8}, {"patch timeSignature @20 7/8"}},
        {"preset", PresetEvent(20, PresetEvent::Set, std::make_shared<PatcherState>()), {}},
        {"start-up", StartupEvent{20, StartupEvent::Begin}, {}},
        {"empty", EmptyEvent{own}, {}},
        {"reserved", ReservedEvent{20, 1, 2, own}, {}},
        {"nothing", EventVariant(), {}},
    };
    // The first argument is the default target, the second is the patch that transport events go
    // to, and 10 is the clamp time.
    PatcherEventSender sender(&patch, &patch, 10);
    for (const auto& c : cases) {
        sender.sendEvent(c.event);
        EXPECT_EQ(delivered(), c.expected) << c.name;
    }
}

TEST_F(SenderRouting, TransportEventsReachThePatchWhateverTheirTarget)
{
    // Tempo and the like carry no target of their own; even a sender whose
    // default target is another object sends them to the patch.
    PatcherEventSender sender(&other, &patch, 0);
    // The untargeted tempo goes to the patch, while the untargeted clock goes to the default
    // target, other.
    sender.sendEvent(TempoEvent{5, 90});
    sender.sendEvent(ClockEvent{1, 5, 0, false, nullptr});
    EXPECT_EQ(delivered(), (std::vector<std::string>{"patch tempo @5 90", "other clock @5 1 novalue 0"}));
}

TEST_F(SenderRouting, LateEventsAreRaisedToTheClampTime)
{
    struct Case {
        MillisecondTime eventTime;
        const char* expected;
    };
    // 0 and 9.999 are raised to 10; 10 and 12.5 are below nothing and pass unchanged.
    const Case cases[] = {
        {0, "patch num @10 0/0 1"},
        {9.999, "patch num @10 0/0 1"},
        {10, "patch num @10 0/0 1"},
        {12.5, "patch num @12.5 0/0 1"},
    };
    PatcherEventSender sender(&patch, &patch, 10);
    for (const auto& c : cases) {
        sender.sendEvent(MessageEvent(0, 0, c.eventTime, 1.0));
        EXPECT_EQ(delivered(), std::vector<std::string>{c.expected}) << c.eventTime;
    }
    EXPECT_EQ(sender.clampTime(3), 10.0);
    // A plain EventSender has no clamp time, so it returns the time it is given.
    EXPECT_EQ(EventSender(&patch).clampTime(3), 3.0);
}

TEST_F(SenderRouting, PlainSenderHandlesOnlyClockAndMidi)
{
    // Only the clock and the MIDI event are delivered. The MIDI event goes to its own target,
    // other; parameter, tempo and message events are ignored.
    EventSender withDefault(&patch);
    withDefault.sendEvent(ClockEvent{2, 1, 0, false, nullptr});
    withDefault.sendEvent(MidiEvent{1, 0, 1, {0xF8, 0, 0}, &other});
    withDefault.sendEvent(ParameterEvent{0, 1, 1, nullptr, nullptr});
    withDefault.sendEvent(TempoEvent{1, 120});
    withDefault.sendEvent(MessageEvent(0, 0, 1, 1.0));
    EXPECT_EQ(delivered(), (std::vector<std::string>{"patch clock @1 2 novalue 0", "other midi @1 port 0 248"}));

    // With no default target, an event without a target of its own has nowhere to go.
    EventSender withoutDefault(nullptr);
    withoutDefault.sendEvent(ClockEvent{2, 1, 0, false, nullptr});
    withoutDefault.sendEvent(MidiEvent{1, 0, 3, {0x90, 1, 2}, nullptr});
    EXPECT_TRUE(delivered().empty()) << "no target and no default: dropped";
}

} // namespace
