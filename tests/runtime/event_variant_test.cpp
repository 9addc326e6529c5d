/*
 * Tests EventVariant and two of its records. It checks the index order of the alternatives, time
 * and target access, and the valueless state left by reset and moves. It also checks typed access,
 * how MessageEvent picks its kind and shares its list, and how a queued PresetEvent keeps its
 * state and callback alive. CountingPlatform, installed through ScopedPlatform, counts the blocks
 * allocated and freed, so the list tests can check that a list is freed exactly once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/bad_variant_access.h"
#include "runtime/events/event_variant.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/counting_platform.h"
#include "tests/support/event_recording_patcher.h"

namespace {

using namespace patchrt;
using tromvelix::test::CountingPlatform;
using tromvelix::test::ScopedPlatform;

struct KindCase {
    const char* name;
    EventVariant event;
    std::int32_t index;
    MillisecondTime time;
    // False for the alternatives that carry no target, whose getTarget stays null whatever is set.
    bool hasTarget;
};

TEST(EventVariant, AlternativesKeepTheirOrderTimesAndTargets)
{
    tromvelix::test::EventRecordingPatcher patch;
    EventTarget* const target = &patch;
    // Indices 0 to 13 follow the order of the alternatives, which getType and index both report.
    const KindCase cases[] = {
        {"empty", EmptyEvent{target}, 0, 0, true},
        {"clock", ClockEvent{3, 1.5, 0, false, target}, 1, 1.5, true},
        {"data reference", DataRefEvent{2, 2.5, DataRefEvent::Updated, target}, 2, 2.5, true},
        {"midi", MidiEvent{3.5, 0, 3, {0x90, 60, 100}, target}, 3, 3.5, true},
        {"outlet", OutletEvent{4.5, nullptr, 1, 0.5, target}, 4, 4.5, true},
        {"parameter", ParameterEvent{7, 5.5, 0.25, nullptr, target}, 5, 5.5, true},
        {"reserved", ReservedEvent{6.5, 1, 2, target}, 6, 6.5, true},
        {"message", MessageEvent(1, 2, 7.5, 3.0, target), 7, 7.5, true},
        {"preset", PresetEvent(8.5, PresetEvent::Touched), 8, 8.5, false},
        {"tempo", TempoEvent{9.5, 120}, 9, 9.5, false},
        {"transport", TransportEvent{10.5, 1}, 10, 10.5, false},
        {"beat time", BeatTimeEvent{11.5, 4}, 11, 11.5, false},
        {"time signature", TimeSignatureEvent{12.5, 3, 4}, 12, 12.5, false},
        {"start-up", StartupEvent{13.5, StartupEvent::End}, 13, 13.5, false},
    };
    for (const auto& c : cases) {
        EventVariant event = c.event;
        EXPECT_EQ(event.getType(), c.index) << c.name;
        EXPECT_EQ(event.index(), c.index) << c.name;
        EXPECT_EQ(event.getTime(), c.time) << c.name;
        EXPECT_EQ(event.getTarget(), c.hasTarget ? target : nullptr) << c.name;

        event.setTime(42);
        // setTime is ignored by the empty event, which always reports time 0.
        EXPECT_EQ(event.getTime(), c.index == 0 ? 0 : 42) << c.name << ": the empty event has no time";
        event.setTarget(nullptr);
        EXPECT_EQ(event.getTarget(), nullptr) << c.name;
        // Setting a target on an alternative without one leaves it null.
        event.setTarget(target);
        EXPECT_EQ(event.getTarget(), c.hasTarget ? target : nullptr) << c.name;
    }
}

TEST(EventVariant, HoldingNothingIsIndexMinusOneAndRefusesQuestions)
{
    EventVariant fresh;
    EventVariant reset = TempoEvent{1, 120};
    reset.reset();
    EventVariant source = ParameterEvent{1, 2, 3, nullptr, nullptr};
    EventVariant moved(std::move(source));
    EventVariant assignedFrom = TempoEvent{1, 90};
    EventVariant assignedTo;
    assignedTo = std::move(assignedFrom);

    EXPECT_EQ(moved.getType(), EventVariant::TypeParameter);
    EXPECT_EQ(assignedTo.getTime(), 1.0);
    // Default construction, reset, and being the source of a move construction or move assignment
    // all leave the variant valueless, with index -1.
    for (EventVariant* nothing : {&fresh, &reset, &source, &assignedFrom}) {
        EXPECT_EQ(nothing->index(), -1);
        EXPECT_THROW(nothing->getType(), BadVariantAccess);
        EXPECT_THROW(nothing->getTarget(), BadVariantAccess);
        EXPECT_THROW(nothing->setTime(1), BadVariantAccess);
        // getTime refuses with an exception caught as std::bad_variant_access whose what() is
        // "bad_variant_access".
        try {
            nothing->getTime();
            ADD_FAILURE() << "getTime answered";
        } catch (const std::bad_variant_access& e) {
            EXPECT_STREQ(e.what(), "bad_variant_access");
        }
    }
    EXPECT_EQ(EventVariant(EmptyEvent{}).getTime(), 0.0);
}

TEST(EventVariant, RecordOfTheWrongKindIsRefused)
{
    EventVariant event = TempoEvent{1, 120};
    EXPECT_EQ(event.get<TempoEvent>().tempo, 120.0);
    // getIf answers null for the wrong alternative, where get throws.
    EXPECT_EQ(event.getIf<ClockEvent>(), nullptr);
    EXPECT_THROW(event.get<ClockEvent>(), BadVariantAccess);
}

std::unique_ptr<list> makeItems(std::initializer_list<double> items)
{
    auto l = std::make_unique<list>();
    for (double item : items)
        l->push(item);
    return l;
}

TEST(MessageEvent, KindsFollowTheConstructor)
{
    // The constructor overload decides the kind: a number here, no value for a bang, a list for a
    // unique_ptr.
    const MessageEvent number(1, 2, 3, 4.5);
    EXPECT_EQ(number.kind, MessageEvent::Number);
    EXPECT_EQ(number.numValue, 4.5);
    EXPECT_EQ(number.listValue, nullptr);

    const MessageEvent bang(1, 2, 3);
    EXPECT_EQ(bang.kind, MessageEvent::Bang);

    auto items = makeItems({1, 2});
    const MessageEvent listMessage(1, 2, 3, std::move(items));
    EXPECT_EQ(items, nullptr) << "the caller gives the list up";
    EXPECT_EQ(listMessage.kind, MessageEvent::List);
    ASSERT_NE(listMessage.listValue, nullptr);
    EXPECT_EQ(listMessage.listValue->length, 2u);

    // A null unique_ptr still gives a List message, backed by an empty list rather than a null
    // pointer.
    const MessageEvent fromNull(1, 2, 3, std::unique_ptr<list>());
    EXPECT_EQ(fromNull.kind, MessageEvent::List);
    ASSERT_NE(fromNull.listValue, nullptr);
    EXPECT_EQ(fromNull.listValue->length, 0u) << "a list message without items";
}

TEST(MessageEvent, ASharedListIsFreedOnceByItsLastHolder)
{
    CountingPlatform platform;
    ScopedPlatform scope(platform);
    std::vector<EventVariant> queue;
    {
        EventVariant original = MessageEvent(messageTagHash("Kit Gains"), 0, 5, makeItems({1, 2, 3}));
        // Building the message allocates one block, the list.
        ASSERT_EQ(platform.liveBlocks(), 1u);
        queue.push_back(original);
        queue.push_back(original);
        EventVariant assigned;
        // Copies and copy assignment share the one list instead of duplicating it.
        assigned = original;
    }
    EXPECT_EQ(platform.frees, 0u) << "copies still hold the list";
    const auto& shared = queue[0].get<MessageEvent>().listValue;
    EXPECT_EQ(shared, queue[1].get<MessageEvent>().listValue);
    EXPECT_EQ((*shared)[2], 3.0);
    queue.erase(queue.begin());
    EXPECT_EQ(platform.frees, 0u);
    queue.clear();
    // The list is freed only when the last copy goes, and then exactly once.
    EXPECT_EQ(platform.frees, 1u);
    EXPECT_EQ(platform.liveBlocks(), 0u);
}

TEST(MessageEvent, MovingOutLeavesAnEmptyShellThatFreesNothing)
{
    CountingPlatform platform;
    ScopedPlatform scope(platform);
    {
        EventVariant event = MessageEvent(1, 0, 5, makeItems({4, 5}));
        // Moving the record out of the variant leaves it of kind Moved with a null list, so the
        // later reset frees nothing.
        MessageEvent taken = std::move(event.get<MessageEvent>());
        const MessageEvent& shell = event.get<MessageEvent>();
        EXPECT_EQ(shell.kind, MessageEvent::Moved);
        EXPECT_EQ(shell.listValue, nullptr);
        event.reset();
        EXPECT_EQ(platform.frees, 0u);
        EXPECT_EQ((*taken.listValue)[1], 5.0);

        // Moving into a new variant carries the list along. Leaving the scope frees it once,
        // through movedVariant.
        EventVariant movedVariant(std::move(taken));
        EXPECT_EQ(taken.kind, MessageEvent::Moved);
        EXPECT_EQ(movedVariant.get<MessageEvent>().listValue->length, 2u);
    }
    EXPECT_EQ(platform.frees, 1u);
    EXPECT_EQ(platform.liveBlocks(), 0u);
}

TEST(PresetEvent, AQueuedCopyKeepsTheStateAndCallbackAlive)
{
    std::vector<EventVariant> queue;
    std::weak_ptr<PatcherState> watch;
    int calls = 0;
    {
        auto state = std::make_shared<PatcherState>();
        state->add("value", 0.5);
        watch = state;
        EventVariant event = PresetEvent(3, PresetEvent::Get, state,
                                         [&calls](std::shared_ptr<PatcherState> s) { calls += s ? 1 : 100; });
        queue.push_back(event);
    }
    // The original event and the local shared_ptr are gone; only the queued copy still holds the
    // state.
    ASSERT_FALSE(watch.expired()) << "the queue's copy holds a share";
    auto& preset = queue[0].get<PresetEvent>();
    EXPECT_EQ(preset.kind, PresetEvent::Get);
    EXPECT_EQ(preset.state->getNumber("value"), 0.5);
    preset.callback(preset.state);
    EXPECT_EQ(calls, 1);
    queue.clear();
    // Clearing the queue drops the last share, so the state is destroyed.
    EXPECT_TRUE(watch.expired());
}

} // namespace
