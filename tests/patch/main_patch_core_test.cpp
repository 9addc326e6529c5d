// The main patcher inside the core object, as the host adapter drives it.

#include "tests/patch/main_patch_core.h"
#include "tests/support/channel_buffers.h"
#include "tests/support/event_recording_patcher.h"
#include "tests/support/list_contents.h"
#include "tests/support/recording_patch.h"

#include "runtime/events/message_tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using patchrt::messageTagHash;
using tromvelix::test::ChannelBuffers;
using tromvelix::test::contents;
using tromvelix::test::MainPatchCore;

// Builds a list on the heap because sendMessage takes it through a unique_ptr, so the list moves
// into the call.
std::unique_ptr<patchrt::list> ownedList(std::initializer_list<double> values)
{
    auto l = std::make_unique<patchrt::list>();
    for (double v : values)
        l->push(v);
    return l;
}

// Checks only the first frames samples of each channel; anything past that count is not read.
bool silent(ChannelBuffers<float>& buffers, std::size_t frames)
{
    for (std::size_t c = 0; c < buffers.channels(); ++c)
        for (std::size_t i = 0; i < frames; ++i)
            if (buffers[c][i] != 0.0f)
                return false;
    return true;
}

TEST(MainPatchInCore, ProcessesEveryRateAndBlockSizeIntoTwoSilentChannels)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (std::size_t block : {std::size_t{1}, std::size_t{64}, std::size_t{512}, std::size_t{4096}}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(block) + " frames");
            MainPatchCore main;
            ASSERT_TRUE(main.core.prepareToProcess(rate, block));
            EXPECT_EQ(main.patch().getSampleRate(), rate);
            EXPECT_EQ(main.patch().getMaxBlockSize(), block);
            EXPECT_EQ(main.core.getNumOutputChannels(), 2u);
            EXPECT_EQ(main.core.getNumInputChannels(), 0u);

            // In place, with whatever the host left in the channels; the last block is larger
            // than the prepared size.
            const std::size_t larger = 3 * block + 5;
            // The same buffers serve as input and output. Each call is preceded by a fill with
            // 0.25, so silence afterwards shows that the call wrote every checked frame rather
            // than leaving the host's values there.
            ChannelBuffers<float> channels(2, larger, 0.25f);
            std::vector<patchrt::MidiEvent> midiOut;
            // Four blocks of the prepared size, then one larger block. For a block of 64, the
            // larger one is 3 * 64 + 5 = 197 frames.
            for (int b = 0; b < 4; ++b) {
                channels.fill(0.25f);
                main.core.process(channels.constPointers(), 2, channels.pointers(), 2, block, nullptr, &midiOut);
                EXPECT_TRUE(silent(channels, block));
            }
            channels.fill(0.25f);
            main.core.process(channels.constPointers(), 2, channels.pointers(), 2, larger, nullptr, &midiOut);
            EXPECT_TRUE(silent(channels, larger));
            EXPECT_TRUE(midiOut.empty());
            // The clock advances in milliseconds by frames * 1000 / rate. At 48000 Hz with blocks
            // of 64: (256 + 197) * 1000 / 48000 = 9.4375 ms.
            EXPECT_DOUBLE_EQ(main.core.getCurrentTime(), (4.0 * block + larger) * 1000.0 / rate);
        }
    }
}

TEST(MainPatchInCore, FirstBlockDeliversTheStartUpBeforeRendering)
{
    MainPatchCore main;
    main.core.prepareToProcess(44100, 64);
    patchrt::mainpatch& patch = main.patch();
    EXPECT_EQ(patch.looperLength, 0);

    ChannelBuffers<float> out(2, 64);
    main.core.process(nullptr, 0, out.pointers(), 2, 64, nullptr, nullptr);
    main.handler.drain();

    // The data-view update of the looper reached the patch in the first block.
    EXPECT_EQ(patch.looperLength, 96000);
    const std::vector<std::string> texts = main.handler.texts();
    ASSERT_FALSE(texts.empty());
    // rfind(prefix, 0) == 0 is a starts-with test: the first recorded text must begin with
    // "startup 0".
    EXPECT_EQ(texts.front().rfind("startup 0", 0), 0u) << texts.front();
    // Between the two start-up events the engine's preset flag is raised, so the setters'
    // changes of value announce no preset change.
    bool ended = false;
    // ended turns true at the first "startup 1" line, and no line at any position may begin with
    // "preset".
    for (const std::string& text : texts) {
        ended = ended || text.rfind("startup 1", 0) == 0;
        EXPECT_NE(text.rfind("preset", 0), 0u) << text;
    }
    EXPECT_TRUE(ended);
    // After start-up, each of the 54 parameters holds the initial value from its table row.
    for (patchrt::ParameterIndex i = 0; i < 54; ++i)
        EXPECT_EQ(patch.getParameterValue(i), patchrt::params::row(i)->initial) << i;
}

class MainPatchMessages : public ::testing::Test {
protected:
    // One 480-frame block at 48 kHz lets the start-up finish. Clearing the handler afterwards
    // means that each test sees only its own output.
    void SetUp() override
    {
        main.core.prepareToProcess(48000, 480); // 10 ms blocks
        block();
        main.handler.drain();
        main.handler.clear();
    }

    void block() { main.core.process(nullptr, 0, out.pointers(), 2, 480, nullptr, nullptr); }

    MainPatchCore main;
    ChannelBuffers<float> out{2, 480};
};

TEST_F(MainPatchMessages, KitListsArriveByTag)
{
    const double now = main.core.getCurrentTime();
    // The three kit inports are reached three ways: a list through sendMessage, a number 5 through
    // a scheduled event, and a bang, which must leave Kit Pitches unchanged.
    main.core.sendMessage(messageTagHash("Kit Pans"), ownedList({-1, 1, 0.5}), now);
    main.core.scheduleEvent(patchrt::MessageEvent(messageTagHash("Kit Gains"), 0, now, 5.0));
    main.core.sendMessage(messageTagHash("Kit Pitches"), now); // a bang: ignored
    block();
    EXPECT_EQ(contents(main.patch().kitPans), (std::vector<double>{-1, 1, 0.5}));
    EXPECT_EQ(contents(main.patch().kitGains), std::vector<double>{5});
    EXPECT_EQ(contents(main.patch().kitPitches), std::vector<double>(28, 0.0));
    // Reading a slot past the one-item list gives 0.
    EXPECT_EQ(main.patch().kitGains[27], 0);
}

TEST_F(MainPatchMessages, TheLooperClearButtonAnswersAndClearsTheRecording)
{
    // The looper's memory is read as doubles. Indices 0 and 95999 are the first and last of its
    // 96000 frames.
    patchrt::DataRef* looper = main.patch().getDataRef(0);
    auto* samples = reinterpret_cast<double*>(looper->getData());
    samples[0] = samples[95999] = 0.75;

    const double now = main.core.getCurrentTime();
    main.core.scheduleEvent(patchrt::MessageEvent(messageTagHash("bangin"), messageTagHash("button_obj-161"), now));
    block();
    main.handler.drain();
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[95999], 0);
    EXPECT_TRUE(looper->isTouched());
    // The answer is one bang on the bangout tag, stamped with the time of the button press.
    EXPECT_EQ(main.handler.texts(),
              std::vector<std::string>{"bang " + tromvelix::test::tagText(messageTagHash("bangout")) + " @" +
                                       tromvelix::test::numberText(now)});
}

TEST_F(MainPatchMessages, TransportEventsFromTheHostReachTheTables)
{
    patchrt::mainpatch& patch = main.patch();
    const double now = main.core.getCurrentTime();
    // The three events fall 5, 6 and 7 ms into the 10 ms block.
    main.core.scheduleEvent(patchrt::TempoEvent{now + 5, 90});
    main.core.scheduleEvent(patchrt::TimeSignatureEvent{now + 6, 7, 8});
    main.core.scheduleEvent(patchrt::TransportEvent{now + 7, 1});
    block();

    EXPECT_EQ(patch.currentTempo, 90);
    EXPECT_EQ(patch.currentTransportState, 1);
    // After the block the per-sample tables hold the new values throughout, and each list its
    // last entry.
    EXPECT_EQ(std::vector<double>(patch.tempoTable, patch.tempoTable + 480), std::vector<double>(480, 90.0));
    EXPECT_EQ(std::vector<double>(patch.transportTable, patch.transportTable + 480), std::vector<double>(480, 1.0));
    // beatTimeList holds pairs of beat and time, and timeSignatureList holds triples of numerator,
    // denominator and time. After the block, each keeps only its last entry.
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, now + 5}));
    EXPECT_EQ(contents(patch.timeSignatureList), (std::vector<double>{7, 8, now + 6}));

    // Running at 90 BPM from beat 0 at now + 5: one beat takes 2/3 s.
    EXPECT_NEAR(patch.transportBeatTimeAt(now + 5 + 2000.0 / 3), 1.0, 1e-12);
}

} // namespace
