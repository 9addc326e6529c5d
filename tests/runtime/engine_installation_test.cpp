/*
 * Tests installing a patch with setPatcher, and applying presets. It covers the start-up events
 * that frame initialisation and what a replacement keeps or drops from the event queue. It also
 * covers how the new patch is prepared, the placeholder installed for a null patch, and how the id
 * map is built. HeldBlock pauses a block inside the patch so that an installation running on
 * another thread can be seen waiting for that block and turning other calls away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/events/message_tag.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/engine_harness.h"
#include "tests/support/recording_event_handler.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

// Every parameter gets 0.5 as its value, as the shadow check in the first test confirms.
// reportChanges lets a scheduled change reach the handler as a report.
RecordingPatch* patchWithParameters(std::vector<std::string> ids)
{
    std::vector<RecordingPatch::Parameter> parameters;
    for (auto& id : ids)
        parameters.push_back({id, 0, 1, 0.5});
    auto* patch = new RecordingPatch(parameters);
    patch->reportChanges = true;
    return patch;
}

TEST(EngineInstallation, StartupEventsFrameTheInitialisationAndReportsInBetweenGoOutAtOnce)
{
    Engine engine;
    RecordingEventHandler handler;
    std::unique_ptr<ParameterEventInterface> parameters(engine.createParameterInterface(1, &handler));

    auto* patch = patchWithParameters({"gain"});
    // The change is scheduled from inside initialisation, so it falls between the two start-up
    // events.
    patch->onInitialize = [](RecordingPatch& self) { self.engine().scheduleParameterChange(0, 0.25, 0); };
    // The first patch is only initialised here; it is not prepared until the explicit
    // prepareToProcess below.
    EXPECT_TRUE(engine.setPatcher(patch));
    EXPECT_EQ(parameters->getParameterValue(0), 0.5) << "shadows refreshed from the new patch";
    engine.prepareToProcess(1000, 10, false);

    ChannelBuffers<double> outputs(2, 10);
    engine.process(nullptr, 0, outputs.pointers(), 2, 10, nullptr, nullptr);
    handler.drain();

    // Between the two start-up events the engine counts as applying a preset: the
    // patch's report is not held for the flush, and the change touches no preset.
    EXPECT_EQ(handler.texts(), (std::vector<std::string>{"startup 0 @0", "param 0 0.25 @0", "startup 1 @0"}));
    // The scheduled change reaches the patch in the first block, at time 0, after prepare.
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"initialize @0", "prepare 1000 10 @0", "param 0 0.25 @0"}));
}

TEST(EngineInstallation, ReplacingAPatchKeepsUntargetedEventsAndPreparesTheNewPatchLikeTheOld)
{
    // 48000 Hz in 64-sample blocks, so one block lasts 64 / 48000 s = 1.33333 ms.
    EngineHarness harness(new RecordingPatch(), 48000, 64);
    harness.settle();
    auto& engine = harness.engine;
    RecordingTarget objectOfOldPatch;
    const MessageTag tag = messageTagHash("kit");
    // Both are due at 2 ms. The clock event is aimed at an object of the old patch; the message
    // has no target.
    engine.scheduleClockEvent(&objectOfOldPatch, 1, 2);
    engine.scheduleEvent(MessageEvent(tag, 0, 2));
    bool oldDestroyed = false;
    harness.patch->destroyedFlag = &oldDestroyed;

    auto* replacement = new RecordingPatch();
    EXPECT_TRUE(engine.setPatcher(replacement));
    EXPECT_TRUE(oldDestroyed);
    // The settled clock stands at one block, 1.33333 ms. The replacement is initialised and then
    // prepared with the old patch's 48000 Hz and 64 samples.
    EXPECT_EQ(replacement->texts(), (std::vector<std::string>{"initialize @1.33333", "prepare 48000 64 @1.33333"}));
    EXPECT_EQ(engine.getMsPerSample(), 1000.0 / 48000);

    harness.patch = replacement;
    replacement->calls.clear();
    // Two more blocks carry the clock past 2 ms. The untargeted message reaches the new patch, and
    // the clock event aimed at the old patch's object is dropped.
    for (int block = 0; block < 2; ++block)
        harness.block();
    EXPECT_EQ(replacement->texts(), (std::vector<std::string>{"bang " + tagText(tag) + " @2"}));
    EXPECT_TRUE(objectOfOldPatch.calls.empty());
}

TEST(EngineInstallation, AFirstPatchStaysUnpreparedAndANullPatchInstallsThePlaceholder)
{
    Engine engine;
    auto* patch = new RecordingPatch();
    EXPECT_TRUE(engine.setPatcher(patch));
    EXPECT_EQ(patch->texts(), (std::vector<std::string>{"initialize @0"}));

    // A null patch makes setPatcher return false and install a placeholder: no parameters, two
    // output channels, sample rate 0.
    EXPECT_FALSE(engine.setPatcher(nullptr));
    EXPECT_EQ(engine.getPatcher()->getNumParameters(), 0);
    EXPECT_EQ(engine.getPatcher()->getNumOutputChannels(), 2u);
    EXPECT_EQ(engine.getPatcher()->getSampleRate(), 0);
}

TEST(EngineInstallation, IdMapTakesTheFirstIndexOfARepeatedId)
{
    Engine engine;
    // "gain" appears at indices 0 and 2; the map keeps 0, and index 2 has no entry of its own.
    engine.setPatcher(patchWithParameters({"gain", "pan", "gain", "pitch"}));
    const std::map<std::string, ParameterIndex> expected = {{"gain", 0}, {"pan", 1}, {"pitch", 3}};
    EXPECT_EQ(engine.getIdMap(), expected);
    engine.setPatcher(patchWithParameters({"pitch"}));
    // Installing again rebuilds the map from scratch instead of merging.
    EXPECT_EQ(engine.getIdMap(), (std::map<std::string, ParameterIndex>{{"pitch", 0}}));
}

// A block that holds still inside the patch until the test lets it go.
struct HeldBlock {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;

    // Marks the block as inside and wakes any waiter, then parks until release. Set inside and
    // notify before waiting, or waitUntilInside could sleep forever.
    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }
    void waitUntilInside()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inside; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// A block is held inside the first patch while another thread installs a second one. The
// installation must wait for that block to finish. Meanwhile any other block or prepare is
// refused, and nothing is written or advanced.
TEST(EngineInstallation, InstallationWaitsForARunningBlockAndBlocksDuringItAreSkipped)
{
    auto* first = patchWithParameters({"x"});
    EngineHarness harness(first);
    harness.settle();
    auto& engine = harness.engine;

    HeldBlock held;
    first->onProcess = [&](RecordingPatch&) { held.hold(); };
    std::thread audio([&] {
        ChannelBuffers<double> outputs(2, 10);
        EXPECT_TRUE(engine.process(nullptr, 0, outputs.pointers(), 2, 10, nullptr, nullptr));
        EXPECT_EQ(outputs[0], std::vector<double>(10, 0.25)) << "the running block completes normally";
    });
    // The installer starts only once the audio thread is really inside the patch.
    held.waitUntilInside();

    auto* second = new RecordingPatch();
    std::atomic<bool> initialisedAfterBlock{false};
    // The clock moves at the very end of a block.
    second->onInitialize = [&](RecordingPatch& self) { initialisedAfterBlock = self.engine().getCurrentTime() == 20; };
    bool installed = false;
    std::thread installer([&] { installed = engine.setPatcher(second); });

    // Once the installation has begun, presets and blocks are turned away.
    while (!engine.getPreset()->isEmpty())
        std::this_thread::yield();
    // The outputs are prefilled with 9.0 so that any write by the refused block would show.
    ChannelBuffers<double> outputs(2, 10, 9.0);
    EXPECT_FALSE(engine.process(nullptr, 0, outputs.pointers(), 2, 10, nullptr, nullptr));
    EXPECT_FALSE(engine.prepareToProcess(44100, 10, false));
    EXPECT_EQ(outputs[0], std::vector<double>(10, 9.0)) << "a skipped block writes nothing";
    EXPECT_EQ(engine.getCurrentTime(), 10) << "and does not move the clock";

    held.release();
    audio.join();
    installer.join();
    EXPECT_TRUE(installed);
    // The held block moved the clock from 10 to 20 on its way out, and the second patch saw 20
    // during initialise. So installation ran only after the block finished.
    EXPECT_TRUE(initialisedAfterBlock);
    EXPECT_EQ(engine.getPatcher(), second);
    EXPECT_EQ(engine.getCurrentTime(), 20);
    // Once installed, blocks run again and reach the new patch.
    EXPECT_TRUE(engine.process(nullptr, 0, outputs.pointers(), 2, 10, nullptr, nullptr));
    EXPECT_EQ(second->processCount, 1);
}

TEST(EnginePresets, ApplyingAStateIsFramedByPresetEventsAndReportsGoOutAtOnce)
{
    EngineHarness harness(patchWithParameters({"a", "b"}));
    RecordingEventHandler handler;
    std::unique_ptr<ParameterEventInterface> parameters(harness.engine.createParameterInterface(1, &handler));
    // Settle and one block leave the clock at 20, so the preset applies at 20.
    harness.settle();
    harness.block();
    handler.drain();
    handler.clear();

    auto state = std::make_unique<PatcherState>();
    state->add("b", 0.75);
    harness.engine.setPreset(std::move(state));
    harness.block();
    handler.drain();
    // The parameter change made by the preset is reported at once, between the two preset events.
    EXPECT_EQ(handler.texts(), (std::vector<std::string>{"preset 3 @20", "param 1 0.75 @20", "preset 4 @20"}));

    // Capturing gives the patch's values; a change outside a preset touches it.
    const auto captured = harness.engine.getPreset();
    EXPECT_EQ(captured->getNumber("a"), 0.5);
    EXPECT_EQ(captured->getNumber("b"), 0.75);
    handler.clear();
    harness.engine.scheduleParameterChange(0, 0.125, 0);
    harness.block();
    handler.drain();
    // After a change made outside a preset, the drained events hold only this preset event, at the
    // next block's time 30.
    EXPECT_EQ(handler.texts(), (std::vector<std::string>{"preset 1 @30"}));
}

} // namespace
} // namespace tromvelix::test
