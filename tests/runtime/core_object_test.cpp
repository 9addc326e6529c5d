/*
 * Drives the core object that sits between a host's process call and a patch. CoreHarness installs
 * a RecordingPatch through a factory and prepares at 1000 Hz, so frame counts and millisecond
 * times are the same numbers. Tests push float and double blocks through process, then read what
 * the recording patch and event handler saw: parameter values, tagged messages, MIDI, slice sizes
 * and the engine's current time. Further cases cover exceptions inside a block, null channel
 * pointers, unprepared blocks, allocation-free steady state measured by AllocationCounter, and a
 * block racing a patch installation on another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "runtime/core/core_object.h"
#include "runtime/events/message_tag.h"
#include "tests/support/channel_buffers.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/recording_event_handler.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

// A core object around a recording patch, prepared at 1000 Hz (one sample per ms).
struct CoreHarness {
    // The default patch has gain from 0 to 1 starting at 0.5 and pan from -1 to 1 starting at 0,
    // as the later expectations show. A caller may pass its own patch instead; the factory lambda
    // hands it over and the engine owns it. handler and patch are declared before core, so both
    // are initialized before core's constructor reads them.
    explicit CoreHarness(Index maxBlockSize = 64, RecordingPatch* recording = nullptr)
        : patch(recording != nullptr ? recording : new RecordingPatch({{"gain", 0, 1, 0.5}, {"pan", -1, 1, 0}})),
          core(&handler, [this] { return patch; })
    {
        // At 1000 Hz a 64-frame block spans 64 ms, which is why events sent after one block are
        // stamped @64.
        core.prepareToProcess(1000, maxBlockSize);
    }

    RecordingEventHandler handler;
    RecordingPatch* patch; // owned by the engine
    CoreObject core;
};

TEST(CoreObject, InstallsItsPatchWithTheStartupEventsQueued)
{
    CoreHarness harness;
    EXPECT_EQ(harness.core.getEngine().getPatcher(), harness.patch);
    EXPECT_EQ(harness.core.getNumParameters(), 2);
    EXPECT_STREQ(harness.core.getParameterId(1), "pan");
    EXPECT_EQ(harness.core.getNumOutputChannels(), 2u);
    // The core gives the event handler its parameter interface during construction, before any
    // block has run.
    EXPECT_EQ(harness.handler.getParameterInterface(), &harness.core.getParameterInterface());

    ChannelBuffers<float> channels(2, 64);
    // The start-up events queued at installation are flushed by the first block. They reach the
    // handler's text log only after drain(), and both carry time 0.
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr);
    harness.handler.drain();
    EXPECT_EQ(harness.handler.texts(), (std::vector<std::string>{"startup 0 @0", "startup 1 @0"}));
}

TEST(CoreObject, FloatBlocksRunInPlaceAndChannelsThePatchDoesNotWriteAreSilent)
{
    struct Case {
        Index channels;
        std::vector<float> expected; // per channel
    };
    // The recording patch writes 0.25 to its first output and 0.5 to its second. Inputs start at
    // 9, so a host channel the patch does not write must come back as 0, not 9. Four host channels
    // therefore end with two zeros, and a mono host gets only the first output.
    const Case cases[] = {{2, {0.25f, 0.5f}}, {4, {0.25f, 0.5f, 0.0f, 0.0f}}, {1, {0.25f}}};
    for (const Case& c : cases) {
        CoreHarness harness;
        ChannelBuffers<float> channels(c.channels, 64, 9.0f);
        harness.core.process(channels.constPointers(), c.channels, channels.pointers(), c.channels, 64, nullptr,
                             nullptr);
        for (Index channel = 0; channel < c.channels; ++channel)
            EXPECT_EQ(channels[channel], std::vector<float>(64, c.expected[channel]))
                << c.channels << " channels, channel " << channel;
        // The patch declares no inputs, so none of the host inputs offered here are handed to it.
        EXPECT_EQ(harness.patch->lastInputCount, 0u) << "the patch has no inputs";
    }
}

TEST(CoreObject, AParameterSetThroughItIsVisibleAtOnceAndReachesThePatchNextBlock)
{
    CoreHarness harness;
    // -3 is below pan's minimum of -1. The core's stored value is clamped at once, but the patch's
    // own values stay at their defaults until a block delivers the change.
    harness.core.setParameterValue(1, -3, 0);
    EXPECT_EQ(harness.core.getParameterValue(1), -1) << "constrained at once";
    // Gain spans 0 to 1, so normalized 0.25 is also 0.25 in real units. Pan at -1, its minimum,
    // reads back as normalized 0.
    harness.core.setParameterValueNormalized(0, 0.25, 0);
    EXPECT_EQ(harness.core.getParameterValue(0), 0.25);
    EXPECT_EQ(harness.core.getParameterNormalized(1), 0);
    EXPECT_EQ(harness.patch->values, (std::vector<double>{0.5, 0}));

    ChannelBuffers<double> channels(2, 64);
    // A double block with no inputs is enough to hand the pending values to the patch.
    harness.core.process(nullptr, 0, channels.pointers(), 2, 64, nullptr, nullptr);
    EXPECT_EQ(harness.patch->values, (std::vector<double>{0.25, -1}));
}

TEST(CoreObject, MessagesByTagReachThePatchAtTheStartOfTheNextBlock)
{
    CoreHarness harness;
    ChannelBuffers<double> channels(2, 64);
    harness.core.process(nullptr, 0, channels.pointers(), 2, 64, nullptr, nullptr);
    // The first block has already flushed the start-up calls; clearing the log leaves only what
    // the two messages cause.
    harness.patch->calls.clear();

    // Tags are hashes of the message names. tagText renders a tag the way the recording patch
    // writes it into its log.
    const MessageTag refresh = messageTagHash("Refresh Trig Points");
    const MessageTag notes = messageTagHash("midiNotes");
    auto items = std::make_unique<list>();
    items->push(36);
    items->push(38.5);
    harness.core.sendMessage(refresh, 0);
    // The list goes in by unique_ptr, so ownership moves into the core and the local pointer is
    // left null.
    harness.core.sendMessage(notes, std::move(items), 0);
    EXPECT_EQ(items, nullptr);
    harness.core.process(nullptr, 0, channels.pointers(), 2, 64, nullptr, nullptr);

    // Both messages arrive stamped 64, the time at the start of the second block. They arrive in
    // the order sent: the bang, then the list with its two numbers.
    EXPECT_EQ(harness.patch->texts(), (std::vector<std::string>{"bang " + tagText(refresh) + " @64",
                                                                "list " + tagText(notes) + " 36 38.5 @64"}));
}

TEST(CoreObject, ABlockLongerThanThePreparedSizeIsProcessedWholeInSlices)
{
    // Prepared for 64 frames but handed 200, the core must split the block into 64, 64, 64 and 8.
    CoreHarness harness(64);
    auto midiAt = [](MillisecondTime time, MidiData note) {
        MidiEvent midi;
        midi.time = time;
        midi.length = 3;
        midi.data[0] = 0x90;
        midi.data[1] = note;
        midi.data[2] = 1;
        return midi;
    };
    // At one frame per ms, the note at 10 falls in slice 0 (frames 0 to 63), 150 in slice 2 (128
    // to 191) and 199 in slice 3 (192 to 199). processCount holds the number of process calls
    // finished when the event arrives, which is that slice's index.
    std::vector<MidiEvent> midiInput = {midiAt(10, 1), midiAt(150, 2), midiAt(199, 3)};
    std::vector<int> blockOfNote;
    harness.patch->onEvent = [&](RecordingPatch& self, const RecordedCall&) {
        blockOfNote.push_back(self.processCount);
    };
    std::vector<Index> sliceSizes;
    harness.patch->onProcess = [&](RecordingPatch& self) { sliceSizes.push_back(self.lastFrameCount); };

    ChannelBuffers<float> channels(2, 200, 9.0f);
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 200, &midiInput, nullptr);

    EXPECT_EQ(sliceSizes, (std::vector<Index>{64, 64, 64, 8}));
    EXPECT_EQ(blockOfNote, (std::vector<int>{0, 2, 3})) << "each note in the slice it falls into";
    EXPECT_EQ(channels[0], std::vector<float>(200, 0.25f));
    EXPECT_EQ(channels[1], std::vector<float>(200, 0.5f));
    // Time advances by the host block's full 200 frames, not by the prepared size.
    EXPECT_EQ(harness.core.getCurrentTime(), 200);

    // The double road slices the same way.
    ChannelBuffers<double> doubles(2, 130, 9.0);
    sliceSizes.clear();
    harness.core.process(nullptr, 0, doubles.pointers(), 2, 130, nullptr, nullptr);
    // 130 frames splits into 64, 64 and 2, and time moves from 200 to 330.
    EXPECT_EQ(sliceSizes, (std::vector<Index>{64, 64, 2}));
    EXPECT_EQ(doubles[1], std::vector<double>(130, 0.5));
    EXPECT_EQ(harness.core.getCurrentTime(), 330);
}

TEST(CoreObject, AFailingBlockNeverThrowsIntoTheHostAndLeavesSilence)
{
    CoreHarness harness;
    ChannelBuffers<float> channels(2, 64);
    ChannelBuffers<double> doubles(2, 64);
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr);
    // Three ways a block can fail inside the patch: a standard exception, bad_alloc, and the
    // bad_function_call thrown by calling an empty std::function.
    const struct {
        const char* what;
        std::function<void()> fail;
    } failures[] = {
        {"an error", [] { throw std::runtime_error("patch failed"); }},
        {"no memory", [] { throw std::bad_alloc(); }},
        {"an empty callable", [] { std::function<void()>()(); }},
    };
    for (const auto& failure : failures) {
        harness.patch->onProcess = [&](RecordingPatch&) { failure.fail(); };
        // Buffers are refilled with 9 before each try, so the zeros checked below must have been
        // written by the failing block, not left over from an earlier one.
        channels.fill(9.0f);
        doubles.fill(9.0);
        EXPECT_NO_THROW(harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr))
            << failure.what;
        EXPECT_NO_THROW(harness.core.process(nullptr, 0, doubles.pointers(), 2, 64, nullptr, nullptr)) << failure.what;
        EXPECT_EQ(channels[1], std::vector<float>(64, 0.0f)) << failure.what;
        EXPECT_EQ(doubles[0], std::vector<double>(64, 0.0)) << failure.what;
    }
    // Removing the hook shows that a failed block does not stop the core from processing later
    // blocks.
    harness.patch->onProcess = nullptr;
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr);
    EXPECT_EQ(channels[1], std::vector<float>(64, 0.5f)) << "the next block plays again";
}

TEST(CoreObject, NullChannelsAreNeitherReadNorWritten)
{
    CoreHarness harness;
    ChannelBuffers<float> channels(2, 100, 9.0f);
    // Channel 0's input and output pointers are null, and the third output slot is null too. The
    // patch's first output goes nowhere, so buffer 0 keeps its 9 and buffer 1 receives the second
    // output, 0.5.
    const float* inputs[2] = {nullptr, channels.constPointers()[1]};
    float* outputs[3] = {nullptr, channels.pointers()[1], nullptr};
    harness.core.process(inputs, 2, outputs, 3, 100, nullptr, nullptr);
    EXPECT_EQ(channels[1], std::vector<float>(100, 0.5f));
    EXPECT_EQ(channels[0], std::vector<float>(100, 9.0f));

    ChannelBuffers<double> doubles(1, 100, 9.0);
    const double* doubleInputs[1] = {nullptr};
    // In the double case only output slot 1 is set, and it receives the patch's second output,
    // 0.5.
    double* doubleOutputs[2] = {nullptr, doubles.pointers()[0]};
    harness.core.process(doubleInputs, 1, doubleOutputs, 2, 100, nullptr, nullptr);
    EXPECT_EQ(doubles[0], std::vector<double>(100, 0.5));
    // Fully null channel arrays for 64 frames: nothing is read or written, yet time still
    // advances, so it reads 100 + 100 + 64 = 264.
    harness.core.process(static_cast<const float* const*>(nullptr), 2, static_cast<float* const*>(nullptr), 2, 64,
                         nullptr, nullptr);
    EXPECT_EQ(harness.core.getCurrentTime(), 264);
}

TEST(CoreObject, ABlockBeforeAPreparationWithABlockSizeIsSilence)
{
    RecordingEventHandler handler;
    // No prepareToProcess call yet, so the first block must come out as zeros even though the
    // patch would write 0.5.
    CoreObject core(&handler, [] { return new RecordingPatch({{"gain", 0, 1, 0.5}}); });
    ChannelBuffers<float> channels(2, 64, 9.0f);
    core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr);
    EXPECT_EQ(channels[0], std::vector<float>(64, 0.0f));
    // A sample rate alone is not enough: with a maximum block size of 0, blocks still come out
    // silent.
    core.prepareToProcess(44100, 0);
    channels.fill(9.0f);
    core.process(channels.constPointers(), 2, channels.pointers(), 2, 64, nullptr, nullptr);
    EXPECT_EQ(channels[1], std::vector<float>(64, 0.0f));
}

TEST(CoreObject, ABlockWithoutIncomingEventsAllocatesNothingOncePrepared)
{
    CoreHarness harness(64);
    ChannelBuffers<float> floats(2, 64);
    ChannelBuffers<double> doubles(2, 64);
    std::vector<MidiEvent> midiInput;
    std::vector<MidiEvent> midiOutput;
    // The reserved capacity means output events within 256 do not grow the vector while
    // allocations are being counted.
    midiOutput.reserve(256);
    auto run = [&] {
        harness.core.process(floats.constPointers(), 2, floats.pointers(), 2, 64, &midiInput, &midiOutput);
        harness.core.process(nullptr, 0, doubles.pointers(), 2, 64, &midiInput, &midiOutput);
    };
    for (int block = 0; block < 4; ++block)
        run(); // start-up events, first flush, scratch shaped
    // The drain runs before the counter exists, so whatever it does is not counted.
    harness.handler.drain();

    // From here on, every allocation made on this thread by either road, float or double, counts
    // against the zero expected below.
    AllocationCounter counter;
    for (int block = 0; block < 50; ++block)
        run();
    EXPECT_EQ(counter.count(), 0u);
}

TEST(CoreObject, BlockSizesThatChangeUpToThePreparedMaximumAllocateNothing)
{
    // The scratch space is sized for 128 frames at preparation.
    CoreHarness harness(128);
    ChannelBuffers<float> channels(2, 300);
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 128, nullptr, nullptr);
    harness.core.process(channels.constPointers(), 2, channels.pointers(), 2, 128, nullptr, nullptr);
    harness.handler.drain();
    AllocationCounter counter;
    // Frame counts both below and above the prepared 128 (300 here), with channel counts switching
    // between 2 and 1. None of these blocks may allocate.
    for (Index frames : {64, 1, 128, 32, 300, 127, 2})
        for (Index channelCount : {2, 1, 2})
            harness.core.process(channels.constPointers(), channelCount, channels.pointers(), channelCount, frames,
                                 nullptr, nullptr);
    EXPECT_EQ(counter.count(), 0u);
    // Both the first and the last frame of the 300-frame block carry the patch's values.
    EXPECT_EQ(channels[0][0], 0.25f);
    EXPECT_EQ(channels[1][299], 0.5f) << "a block longer than the scratch goes through it in parts";
}

// Answers its block size slowly once armed: long enough for an installation that
// does not wait for the block to destroy the patch in the middle of the answer.
// The time counts from the moment the installing thread calls in, not from the
// start of the answer, which a busy machine may run long before that thread.
struct SlowAnswer {
    // Taken with exchange, so only the next getMaxBlockSize call after arming waits.
    std::atomic<bool> armed{false};
    // Tells the installing thread that the audio thread is now inside the slow answer.
    std::atomic<bool> inside{false};
    // Raised just before setPatcher, so the 300 ms wait starts when installation begins.
    std::atomic<bool> installing{false};
    // Set by the patch's destructor.
    std::atomic<bool> destroyed{false};
    // Records whether the destructor ran while the answer was still waiting.
    std::atomic<bool> destroyedWhileAnswering{false};
};

class SlowlyAnsweringPatch : public RecordingPatch {
public:
    SlowlyAnsweringPatch(SlowAnswer& answer) : answer_(answer) {}
    ~SlowlyAnsweringPatch() override { answer_.destroyed = true; }

    Index getMaxBlockSize() override
    {
        const Index size = RecordingPatch::getMaxBlockSize();
        // The SlowAnswer is reached through a local reference, because the patch object may be
        // destroyed during the wait and its member must not be read afterwards.
        SlowAnswer& answer = answer_; // `this` may be gone after the wait
        if (answer.armed.exchange(false)) {
            answer.inside = true;
            while (!answer.installing)
                std::this_thread::yield();
            // Waits up to 300 ms, or until the patch is destroyed if that comes first, and records
            // whether destruction happened in that window.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (!answer.destroyed && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            answer.destroyedWhileAnswering = answer.destroyed.load();
        }
        return size;
    }

private:
    SlowAnswer& answer_;
};

// A block on one thread is inside the old patch's getMaxBlockSize while another thread installs a
// new patch. Installation must not destroy the old patch until that block has finished with it.
TEST(CoreObject, ABlockRunningWhileAnotherThreadInstallsAPatchNeverUsesTheOutgoingOne)
{
    SlowAnswer answer;
    CoreHarness harness(64, new SlowlyAnsweringPatch(answer));
    ChannelBuffers<double> outputs(2, 64);
    harness.core.process(nullptr, 0, outputs.pointers(), 2, 64, nullptr, nullptr);

    answer.armed = true;
    // This block calls the armed getMaxBlockSize and stays inside it until installation starts and
    // then either the timer runs out or the patch is destroyed.
    std::thread audio([&] { harness.core.process(nullptr, 0, outputs.pointers(), 2, 64, nullptr, nullptr); });
    while (!answer.inside)
        std::this_thread::yield();
    auto* next = new RecordingPatch();
    answer.installing = true;
    // setPatcher reports success with true. It runs while the audio thread is still inside the old
    // patch's answer.
    EXPECT_TRUE(harness.core.setPatcher(next));
    audio.join();

    // The old patch is destroyed, but only after the block left the answer, and the engine now
    // holds the new patch.
    EXPECT_FALSE(answer.destroyedWhileAnswering) << "the installation waits for the block that asked the patch";
    EXPECT_TRUE(answer.destroyed);
    EXPECT_EQ(harness.core.getEngine().getPatcher(), next);
}

} // namespace
} // namespace tromvelix::test
