#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/engine.h"
#include "runtime/events/message_tag.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/counting_platform.h"
#include "tests/support/engine_harness.h"
#include "tests/support/recording_event_handler.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

const MessageTag meterTag = messageTagHash("meter");

// A patch that, every block and without any incoming event, sends what a patch
// can send out: a number, a bang, a list, a MIDI note and a parameter report.
RecordingPatch* chattyPatch()
{
    auto* patch = new RecordingPatch({{"level", 0, 1, 0}});
    patch->onProcess = [levels = list()](RecordingPatch& self) mutable {
        EngineInterface& engine = self.engine();
        const MillisecondTime now = engine.getCurrentTime();
        levels.length = 0; // the patch's own list keeps its array, as generated code does
        levels.push(self.processCount);
        levels.push(0.5);
        levels.push(0.25);
        engine.sendNumMessage(meterTag, 0, self.processCount, now);
        engine.sendBangMessage(meterTag, 0, now);
        engine.sendListMessage(meterTag, 0, levels, now);
        engine.sendMidiEvent(0, 0x90, 60, 100);
        engine.notifyParameterValueChanged(0, (self.processCount % 4) / 4.0, false);
    };
    return patch;
}

// The patch's engine with a host-side interface of each asynchronous kind, in
// blocks of 20 ms so that every block flushes the parameter reports.
struct ChattyEngine {
    ChattyEngine()
        : harness(chattyPatch(), 1000, 20),
          single(harness.engine.createParameterInterface(0, &singleHandler)),
          multi(harness.engine.createParameterInterface(1, &multiHandler))
    {
    }

    void clearHandlers()
    {
        singleHandler.clear();
        multiHandler.clear();
    }

    void drain()
    {
        singleHandler.drain();
        multiHandler.drain();
    }

    RecordingEventHandler singleHandler;
    RecordingEventHandler multiHandler;
    EngineHarness harness;
    std::unique_ptr<ParameterEventInterface> single;
    std::unique_ptr<ParameterEventInterface> multi;
};

const MessageEvent* lastList(const RecordingEventHandler& handler)
{
    for (auto event = handler.events.rbegin(); event != handler.events.rend(); ++event) {
        const auto* message = event->getIf<MessageEvent>();
        if (message != nullptr && message->kind == MessageEvent::List)
            return message;
    }
    return nullptr;
}

TEST(EngineOutgoingEvents, OnceWarmABlockThatOnlySendsOutAllocatesNothing)
{
    ChattyEngine chatty;
    chatty.harness.midiOutput.reserve(16);
    for (int block = 0; block < 10; ++block) {
        chatty.harness.block();
        chatty.clearHandlers(); // a handler's copies keep their lists out of the pool
        chatty.drain();
    }

    int allocatingBlocks = 0;
    for (int block = 0; block < 50; ++block) {
        {
            AllocationCounter counter;
            chatty.harness.block();
            if (counter.count() != 0)
                ++allocatingBlocks;
        }
        chatty.clearHandlers();
        chatty.drain();
    }
    EXPECT_EQ(allocatingBlocks, 0);

    // Everything still arrives, and each handler holds a list of its own.
    const std::string listText = "list " + tagText(meterTag) + " 60 0.5 0.25 @1180";
    for (const RecordingEventHandler* handler : {&chatty.singleHandler, &chatty.multiHandler}) {
        const auto texts = handler->texts();
        EXPECT_EQ(texts.size(), 5u);
        EXPECT_NE(std::find(texts.begin(), texts.end(), listText), texts.end()) << ::testing::PrintToString(texts);
    }
    ASSERT_NE(lastList(chatty.singleHandler), nullptr);
    ASSERT_NE(lastList(chatty.multiHandler), nullptr);
    EXPECT_NE(lastList(chatty.singleHandler)->listValue, lastList(chatty.multiHandler)->listValue);
    EXPECT_EQ(chatty.harness.midiOutput.size(), 1u);
}

TEST(EngineOutgoingEvents, ListsStillQueuedWhenTheEngineIsGoneReachTheHandlerAndAreFreedOnce)
{
    CountingPlatform platform;
    {
        ScopedPlatform scope(platform);
        RecordingEventHandler handler;
        std::unique_ptr<ParameterEventInterface> parameters;
        {
            EngineHarness harness(chattyPatch(), 1000, 20);
            parameters.reset(harness.engine.createParameterInterface(0, &handler));
            harness.block();
            handler.drain();
            handler.clear();
            harness.block();
        } // the host lets the engine go before the message thread reads the last block

        parameters->drainEvents();
        const MessageEvent* message = lastList(handler);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(eventText(*message), "list " + tagText(meterTag) + " 2 0.5 0.25 @20");
        parameters.reset();
        handler.clear();
    }
    EXPECT_EQ(platform.liveBlocks(), 0u);
    EXPECT_TRUE(platform.foreignFrees.empty());
}

} // namespace
} // namespace tromvelix::test
