/*
 * Tests how the engine binds caller-owned buffers to a patch's named data references. It checks
 * which references are listed, when a set takes effect, and how and on which thread each buffer
 * comes back through its release callback. BufferBank owns the buffers and records every callback
 * call. A test sets data, runs a block through the harness so the patch applies it, then calls
 * collectDeferredReleases to receive replaced buffers. That order matters: before the block
 * nothing is bound, and before the collect nothing replaced is handed back, except when the patch
 * is replaced or the engine is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/platform_interface.h"
#include "tests/support/engine_harness.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

// Buffers handed to the engine and everything handed back, with the thread it
// came back on.
struct BufferBank {
    // One recorded callback call: the reference name, the pointer handed back, and the thread it
    // came back on.
    struct Returned {
        std::string name;
        char* data;
        std::thread::id thread;
    };

    // The bank keeps ownership of every buffer, so a pointer stays valid for the bank's whole
    // life. The engine is only lent it and hands it back through the callback.
    char* make(std::size_t bytes = 64)
    {
        buffers.push_back(std::make_unique<char[]>(bytes));
        return buffers.back().get();
    }
    // The callback captures the bank by pointer, so the bank must outlive every engine that can
    // still call it; the tests declare the bank before the harness. The lock is needed because
    // callbacks can come from a thread other than the one reading the record.
    ExternalDataReleaseCallback callback()
    {
        return [this](const char* name, char* data) {
            std::lock_guard<std::mutex> lock(mutex);
            returned.push_back({name, data, std::this_thread::get_id()});
        };
    }
    // Copies the pointers under the lock, so it is usable while another thread may still call
    // back. Tests that read returned directly do so only when no other thread is running.
    std::vector<char*> returnedData()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<char*> data;
        for (const auto& item : returned)
            data.push_back(item.data);
        return data;
    }

    // Each array sits behind its own unique_ptr, so growing the vector never moves the memory the
    // engine was given.
    std::vector<std::unique_ptr<char[]>> buffers;
    std::mutex mutex;
    std::vector<Returned> returned;
};

// Builds the type every accepted set in this file uses: float32 audio at 48000 Hz, one channel
// unless told otherwise.
DataType float32Audio(std::uint64_t channels = 1)
{
    DataType type;
    type.type = DataType::Float32AudioBuffer;
    type.channels = channels;
    type.samplerate = 48000;
    return type;
}

// Four references. Going by the table test, the second field marks a reference internal, which
// keeps "looper" out of the external table. The type and channel count are what a set must match.
RecordingPatch* kitPatch()
{
    auto* patch = new RecordingPatch();
    patch->references = {
        {"kick", false, DataType::Float32AudioBuffer, 1},
        {"looper", true, DataType::Float64AudioBuffer, 1},
        {"snare", false, DataType::Float32AudioBuffer, 2},
        {"plain", false, DataType::Untyped, 0},
    };
    return patch;
}

TEST(EngineExternalData, TheTableListsTheNamedReferencesThatAreNotInternal)
{
    EngineHarness harness(kitPatch());
    auto& engine = harness.engine;
    // Three of the four, in declaration order: the internal "looper" is skipped and the others
    // close up, so "snare" moves to index 1.
    ASSERT_EQ(engine.getNumExternalDataRefs(), 3u);
    EXPECT_STREQ(engine.getExternalDataId(0), "kick");
    EXPECT_STREQ(engine.getExternalDataId(1), "snare");
    EXPECT_STREQ(engine.getExternalDataId(2), "plain");
    // An index past the end yields an empty string rather than failing.
    EXPECT_STREQ(engine.getExternalDataId(3), "");
}

TEST(EngineExternalData, ASetBindsAtTheNextBlockAndThePatchRebuildsItsViewsBeforeRendering)
{
    EngineHarness harness(kitPatch());
    harness.settle(); // now = 10
    BufferBank bank;
    char* kick = bank.make(400);
    EXPECT_TRUE(harness.engine.setExternalData("kick", kick, 400, float32Audio(), bank.callback()));
    DataRef* ref = harness.patch->dataRef("kick");
    // setExternalData only queues the change; the reference still holds nothing until the engine
    // runs a block.
    EXPECT_EQ(ref->getData(), nullptr) << "nothing changes before the block";

    char* seenWhileRendering = nullptr;
    harness.patch->onProcess = [&](RecordingPatch& self) { seenWhileRendering = self.dataRef("kick")->getData(); };
    harness.block();
    // Applying the set gives the patch one dataview call for reference 0 at time 10, the start of
    // the block. onProcess runs after it, so rendering already sees the caller's pointer.
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"dataview 0 @10"}));
    EXPECT_EQ(seenWhileRendering, kick);
    EXPECT_EQ(ref->getSizeInBytes(), 400u);
    // The reference points at the caller's memory instead of owning an allocation of its own.
    EXPECT_FALSE(ref->isSelfAllocated());
    EXPECT_EQ(ref->getType().samplerate, 48000);
    // The first binding replaced nothing, so nothing is owed back.
    EXPECT_TRUE(bank.returned.empty());
}

TEST(EngineExternalData, EachBufferGoesBackExactlyOnceThroughItsOwnCallbackOffTheProcessingThread)
{
    EngineHarness harness(kitPatch());
    harness.settle();
    auto& engine = harness.engine;
    BufferBank firstBank;
    BufferBank secondBank;
    char* first = firstBank.make();
    char* second = secondBank.make();

    engine.setExternalData("snare", first, 64, float32Audio(2), firstBank.callback());
    engine.setExternalData("snare", second, 64, float32Audio(2), secondBank.callback());
    // The block runs on a thread of its own so that the thread a buffer comes back on can be told
    // apart from the test thread.
    std::thread audio([&] { harness.block(); });
    audio.join();

    // The giver frees what it gets back: that must never happen inside a block.
    EXPECT_TRUE(firstBank.returned.empty()) << "handed back on the processing thread";
    EXPECT_EQ(harness.patch->dataRef("snare")->getData(), second);
    engine.collectDeferredReleases();
    // Both sets were applied in one block, so first was replaced before the patch ever rendered
    // with it. It is handed back only here, on the thread that collects.
    ASSERT_EQ(firstBank.returned.size(), 1u) << "replaced within the same block";
    EXPECT_EQ(firstBank.returned[0].name, "snare");
    EXPECT_EQ(firstBank.returned[0].data, first);
    EXPECT_EQ(firstBank.returned[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(secondBank.returned.empty());

    // Release follows the same path as a set: queued, applied by the next block, handed back at
    // the next collect.
    engine.releaseExternalData("snare");
    harness.block();
    engine.collectDeferredReleases();
    EXPECT_EQ(secondBank.returnedData(), (std::vector<char*>{second}));
    EXPECT_EQ(harness.patch->dataRef("snare")->getData(), nullptr);

    // Releasing a reference that holds nothing, whether it was unbound or never bound, hands
    // nothing back; the counts stay at one each.
    engine.releaseExternalData("snare"); // nothing bound any more
    engine.releaseExternalData("kick");  // never bound
    harness.block();
    engine.collectDeferredReleases();
    EXPECT_EQ(firstBank.returned.size(), 1u);
    EXPECT_EQ(secondBank.returned.size(), 1u);
}

// Destroying the engine pays off what it still owes. The replaced buffer comes back then, with no
// collectDeferredReleases call.
TEST(EngineExternalData, ABufferOwedBackWhenTheEngineGoesIsHandedBackThen)
{
    BufferBank bank;
    char* first = bank.make();
    {
        EngineHarness harness(kitPatch());
        harness.settle();
        harness.engine.setExternalData("kick", first, 64, float32Audio(), bank.callback());
        // The second set replaces first within the same block, so first becomes owed while the new
        // buffer stays bound.
        harness.engine.setExternalData("kick", bank.make(), 64, float32Audio(), bank.callback());
        harness.block();
        EXPECT_TRUE(bank.returned.empty());
    }
    // The bank is declared outside the harness scope, so its callback is still alive when the
    // engine's destructor calls it.
    EXPECT_EQ(bank.returnedData(), (std::vector<char*>{first})) << "only the replaced one; the bound one stays";
}

// Each rejected set returns false and hands the buffer straight back, synchronously and on the
// caller's thread. The cases are an unknown name, an internal reference, a type mismatch, and any
// set on an untyped reference, even one naming Untyped.
TEST(EngineExternalData, DataTheEngineCannotTakeGoesStraightBackToTheCaller)
{
    struct Case {
        const char* name;
        DataType::Type type;
    };
    const Case cases[] = {
        {"tom", DataType::Float32AudioBuffer},    // no such reference
        {"looper", DataType::Float64AudioBuffer}, // internal
        {"kick", DataType::Float64AudioBuffer},   // another type
        {"plain", DataType::Untyped},             // untyped reference
        {"plain", DataType::Float32AudioBuffer},
    };
    EngineHarness harness(kitPatch());
    harness.settle();
    for (const Case& c : cases) {
        BufferBank bank;
        char* data = bank.make();
        DataType type = float32Audio();
        // Only the type changes between cases; the channel count stays 1 and the sample rate
        // 48000.
        type.type = c.type;
        EXPECT_FALSE(harness.engine.setExternalData(c.name, data, 64, type, bank.callback())) << c.name;
        ASSERT_EQ(bank.returned.size(), 1u) << c.name;
        EXPECT_EQ(bank.returned[0].data, data);
        EXPECT_EQ(bank.returned[0].thread, std::this_thread::get_id());
    }
    harness.block();
    // Rejected sets queue nothing, so the next block makes no call on the patch.
    EXPECT_TRUE(harness.patch->calls.empty()) << "nothing was queued";
}

TEST(EngineExternalData, TheCallbackGetsItsOwnBufferEvenAfterThePatchReplacedTheReferencesMemory)
{
    EngineHarness harness(kitPatch());
    harness.settle();
    BufferBank bank;
    char* kick = bank.make();
    harness.engine.setExternalData("kick", kick, 64, float32Audio(), bank.callback());
    harness.block();

    // The patch sizes the reference itself: the external pointer is dropped for a
    // block of its own, which the reference frees when the next data arrives.
    DataRef* ref = harness.patch->dataRef("kick");
    // Sizing the reference makes it allocate memory of its own and drop the external pointer, as
    // the comment above says. The engine still owes kick back.
    ref->setRequestedSizeInBytes(128);
    ref->applyRequestedSize();
    ASSERT_TRUE(ref->isSelfAllocated());

    // Even though the reference no longer points at kick, the release hands back the buffer the
    // engine was given, not the memory the reference now holds.
    harness.engine.releaseExternalData("kick");
    harness.block();
    harness.engine.collectDeferredReleases();
    EXPECT_EQ(bank.returnedData(), (std::vector<char*>{kick}));
    EXPECT_EQ(ref->getData(), nullptr);
}

TEST(EngineExternalData, InstallingAnotherPatchHandsBackEveryBufferItNoLongerHolds)
{
    EngineHarness harness(kitPatch());
    harness.settle();
    auto& engine = harness.engine;
    BufferBank bank;
    char* kick = bank.make();
    char* snare = bank.make();
    engine.setExternalData("kick", kick, 64, float32Audio(), bank.callback());
    engine.setExternalData("snare", snare, 64, float32Audio(2), bank.callback());
    harness.block();

    // Set but not yet applied when the patch changes: it has no reference any more.
    char* late = bank.make();
    // Queued for the old patch and not yet applied when setPatcher runs.
    engine.setExternalData("snare", late, 64, float32Audio(2), bank.callback());

    auto* next = new RecordingPatch();
    next->references = {{"kick", false, DataType::Float32AudioBuffer, 1}};
    engine.setPatcher(next);
    // setPatcher hands back the buffers bound in the old patch at once, in the order kick then
    // snare, without any collect call.
    EXPECT_EQ(bank.returnedData(), (std::vector<char*>{kick, snare}));
    // The table now follows the new patch's single reference.
    EXPECT_EQ(engine.getNumExternalDataRefs(), 1u);

    harness.patch = next;
    harness.block();
    engine.collectDeferredReleases();
    ASSERT_EQ(bank.returned.size(), 3u);
    // The late set, which no reference of the new patch took, comes back only after a block and a
    // collect, as the third return.
    EXPECT_EQ(bank.returned[2].data, late);
    // Bindings are not carried into the new patch, even for a reference of the same name.
    EXPECT_EQ(next->dataRef("kick")->getData(), nullptr);
}

// Unlike an owed buffer, a buffer still bound when the engine is destroyed never goes through the
// callback.
TEST(EngineExternalData, BuffersStillBoundWhenTheEngineGoesAreNotHandedBack)
{
    BufferBank bank;
    {
        EngineHarness harness(kitPatch());
        harness.settle();
        harness.engine.setExternalData("kick", bank.make(), 64, float32Audio(), bank.callback());
        harness.block();
    }
    EXPECT_TRUE(bank.returned.empty());
}

// Two producers queue 300 sets each on "snare" while the test thread keeps running blocks, so sets
// and applications interleave. Every one of the 600 buffers must come back exactly once, whether
// it was replaced before or after being bound.
TEST(EngineExternalData, TwoThreadsMaySetDataWhileBlocksRun)
{
    EngineHarness harness(kitPatch());
    harness.settle();
    auto& engine = harness.engine;
    BufferBank bank;
    constexpr int perThread = 300;
    std::vector<char*> buffers;
    for (int index = 0; index < 2 * perThread; ++index)
        buffers.push_back(bank.make(8));

    std::atomic<int> producersDone{0};
    auto produce = [&](const char* name, int first) {
        for (int index = first; index < first + perThread; ++index)
            engine.setExternalData(name, buffers[index], 8, float32Audio(2), bank.callback());
        ++producersDone;
    };
    std::thread a(produce, "snare", 0);
    std::thread b(produce, "snare", perThread);
    // Blocks keep running until both producers are done, so applications happen while the queue is
    // being filled.
    while (producersDone.load() < 2)
        harness.block();
    a.join();
    b.join();
    // The last bound buffer is only handed back after a release, a block and a collect.
    engine.releaseExternalData("snare");
    harness.block();
    engine.collectDeferredReleases();

    auto returned = bank.returnedData();
    // Return order depends on thread timing, so both sides are sorted and compared as multisets.
    std::sort(returned.begin(), returned.end());
    std::sort(buffers.begin(), buffers.end());
    EXPECT_EQ(returned, buffers) << "every buffer handed back, each once";
}

} // namespace
} // namespace tromvelix::test
