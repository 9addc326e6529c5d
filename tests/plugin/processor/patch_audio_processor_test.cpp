/*
 * Tests a patch host adapter driven the way a plug-in host drives it. AdapterRig prepares a
 * recording adapter at 48 kHz with a test play head, runs 10 ms blocks and hands back the calls
 * the patch received as text, clearing them after each read. The transport tests check that tempo,
 * time signature, beat time and play state reach the patch only when they change. The MIDI tests
 * check ordering, truncation and that the patch's output replaces the incoming buffer. The bus
 * tests read the layout from the JSON description, and the message tests cover calls queued
 * towards the patch and events the patch emits, which reach listeners only when drainPatchEvents
 * runs or the message loop is dispatched.
 */
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/recording_adapter.h"
#include "tests/plugin/support/test_play_head.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tromvelix::test::RecordingAdapter;
using tromvelix::test::RecordingPatch;
using tromvelix::test::TestPlayHead;

namespace {
// Sample rate for every rig; together with blockOf10ms it makes each block 10 ms long, which is
// the step seen between the "@" times in the recorded calls.
constexpr double rate = 48000.0;
constexpr int blockOf10ms = 480; // 10 ms

// An adapter prepared at 48 kHz, a play head, and the calls its patch received, without the
// start-up calls.
struct AdapterRig {
    // Clearing the calls after prepareToPlay means each test sees only what its own blocks
    // produce; the description defaults to the embedded patcherDescription.
    explicit AdapterRig(const nlohmann::json& description = patcherDescription) : adapter(description)
    {
        adapter.setPlayHead(&playHead);
        adapter.prepareToPlay(rate, blockOf10ms);
        adapter.patch->calls.clear();
    }

    // Each block gets a fresh stereo buffer, while the MIDI buffer is passed by reference because
    // processBlock leaves the patch's output in it.
    void block(juce::MidiBuffer& midi, int frames = blockOf10ms)
    {
        juce::AudioBuffer<float> audio(2, frames);
        adapter.processBlock(audio, midi);
    }

    void block()
    {
        juce::MidiBuffer midi;
        block(midi);
    }

    // Returns the calls as text and forgets them, so the next check sees only calls made after
    // this one.
    std::vector<std::string> takeCalls()
    {
        auto texts = adapter.patch->texts();
        adapter.patch->calls.clear();
        return texts;
    }

    RecordingAdapter adapter;
    TestPlayHead playHead;
};

TEST(PatchAudioProcessorTransport, EachChangeGoesOutOnceAtTheBlockStart)
{
    AdapterRig rig;
    rig.block(); // no position yet: nothing
    EXPECT_THAT(rig.takeCalls(), IsEmpty());

    // The first block with a position sends all three values together at @10, the start of the
    // second block, since the first block at @0 had no position.
    rig.playHead.setTransport(120.0, false, 0.0, 3, 4);
    rig.block();
    EXPECT_THAT(rig.takeCalls(), ElementsAre("tempo 120 @10", "timesig 3 4 @10", "beattime 0 @10"));

    rig.block(); // nothing changed: no transport event for a host that stays stopped
    EXPECT_THAT(rig.takeCalls(), IsEmpty());

    // Only the play state changed, so only the transport event goes out; tempo, signature and beat
    // time are not repeated.
    rig.playHead.setTransport(120.0, true, 0.0, 3, 4);
    rig.block();
    EXPECT_THAT(rig.takeCalls(), ElementsAre("transport 1 @30"));

    // Moving to beat 2 while playing sends just the beat time at @40; stopping at @50 sends just
    // transport 0, and the block at @60 sends nothing.
    rig.playHead.setTransport(120.0, true, 2.0, 3, 4);
    rig.block();
    rig.playHead.setTransport(120.0, false, 2.0, 3, 4);
    rig.block();
    rig.block();
    EXPECT_THAT(rig.takeCalls(), ElementsAre("beattime 2 @40", "transport 0 @50"));
}

TEST(PatchAudioProcessorTransport, NaNCountsAsAChangeAndAMissingPositionAsNone)
{
    AdapterRig rig;
    // NaN never compares equal to itself, so the tempo counts as changed on both blocks and the
    // patch gets two tempo calls.
    rig.playHead.setTransport(std::nan(""), false);
    rig.block();
    rig.block();
    auto calls = rig.takeCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("tempo", 0) == 0; }), 2);

    // Without a play head no transport calls are made, yet MIDI still arrives; the block starts at
    // @20 because two blocks ran before it.
    rig.adapter.setPlayHead(nullptr);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    rig.block(midi);
    EXPECT_THAT(rig.takeCalls(), ElementsAre("midi 90 3c 64 @20")); // MIDI still carried
}

TEST(PatchAudioProcessorMidi, InputKeepsBufferOrderAtEqualTimesAndIsCutToThreeBytes)
{
    AdapterRig rig;
    rig.adapter.setPlayHead(nullptr);
    juce::MidiBuffer midi;
    // Both events at sample 48 land at @1, 48 samples being 1 ms at 48 kHz, and keep the buffer's
    // order; the five-byte SysEx at sample 240 (@5) is cut to its first three bytes.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 48);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 48);
    const juce::uint8 sysex[] = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
    midi.addEvent(sysex, 5, 240);
    rig.block(midi);
    EXPECT_THAT(rig.takeCalls(), ElementsAre("midi 90 3c 64 @1", "midi 80 3c 00 @1", "midi f0 7d 01 @5"));
}

TEST(PatchAudioProcessorMidi, ManyEventsInOneBlockAllArriveInOrder)
{
    AdapterRig rig;
    rig.adapter.setPlayHead(nullptr);
    constexpr int count = 1000; // far beyond the 256 an earlier version reserved
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, i % 128), i * blockOf10ms / count);
    rig.block(midi);
    const auto calls = rig.takeCalls();
    ASSERT_EQ((int)calls.size(), count);
    for (int i = 0; i < count; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "midi b0 01 %02x", i % 128);
        // rfind at position 0 tests for a prefix, so only the status and data bytes are checked
        // and the time suffix is ignored.
        EXPECT_EQ(calls[(size_t)i].rfind(expected, 0), 0u) << i;
    }
}

TEST(PatchAudioProcessorMidi, OutputLandsAtTheBlockStartAndReplacesTheInput)
{
    AdapterRig rig;
    rig.adapter.patch->onProcess = [](RecordingPatch& patch) {
        patch.engine().sendMidiEvent(0, 0x90, 44, 127);
        patch.engine().sendMidiEvent(0, 0x90, 45, 127);
    };
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 100);
    rig.block(midi);

    std::vector<std::pair<int, juce::String>> out;
    // After the block the buffer holds only the patch's two notes at sample 0; the incoming note
    // at sample 100 is gone.
    for (const auto m : midi)
        out.emplace_back(m.samplePosition, juce::String::toHexString(m.data, m.numBytes));
    EXPECT_THAT(out,
                ElementsAre(std::pair<int, juce::String>{0, "90 2c 7f"}, std::pair<int, juce::String>{0, "90 2d 7f"}));
}

TEST(PatchAudioProcessorBuses, LaidOutFromTheDescriptionOrFromThePatch)
{
    struct Case {
        const char* description;
        int inputBuses, outputBuses;
        const char* firstOutputName;
        int firstOutputChannels;
    };
    // In the last case "a" and "c" share Main, giving it two channels, "b" alone makes Aux mono,
    // and sorting by name puts Aux first, hence one channel on the first output.
    const Case cases[] = {
        // The embedded description: MIDI in, two signal outlets.
        {nullptr, 0, 1, "Output", 2},
        // No "inlets": the recording patch's own counts (one input, two outputs).
        {R"({"outlets": []})", 1, 1, "Output", 2},
        // Not an array.
        {R"({"inlets": 3, "outlets": []})", 1, 1, "Output", 2},
        // Named buses, sorted by name; entries without "index", "tag" or "type" signal are skipped.
        {R"({"inlets": [], "outlets": [
              {"index": 1, "tag": "a", "type": "signal", "meta": {"bus": "Main"}},
              {"index": 2, "tag": "b", "type": "signal", "meta": {"bus": "Aux"}},
              {"index": 3, "tag": "c", "type": "signal", "meta": {"bus": "Main"}},
              {"index": 4, "tag": "d", "type": "midi"},
              {"tag": "e", "type": "signal"}]})",
         0, 2, "Aux", 1},
    };
    for (const auto& c : cases) {
        // A null description stands for the embedded patcherDescription.
        const auto description = c.description == nullptr ? patcherDescription : nlohmann::json::parse(c.description);
        // The patch reports one input, so the cases without a usable "inlets" array show one input
        // bus taken from the patch.
        RecordingAdapter adapter(description, [](RecordingPatch& patch) { patch.inputs = 1; });
        SCOPED_TRACE(c.description == nullptr ? "embedded" : c.description);
        EXPECT_EQ(adapter.getBusCount(true), c.inputBuses);
        ASSERT_EQ(adapter.getBusCount(false), c.outputBuses);
        EXPECT_EQ(adapter.getBus(false, 0)->getName(), c.firstOutputName);
        EXPECT_EQ(adapter.getBus(false, 0)->getNumberOfChannels(), c.firstOutputChannels);
    }
}

TEST(PatchAudioProcessorBuses, OnlyTheDescribedLayoutIsSupported)
{
    RecordingAdapter adapter;
    auto layout = adapter.getBusesLayout();
    // The layout the adapter reports is accepted; swapping its first output for mono, 5.1 or 64
    // discrete channels is rejected.
    EXPECT_TRUE(adapter.checkBusesLayoutSupported(layout));
    for (const auto& other : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1(),
                              juce::AudioChannelSet::discreteChannels(64)}) {
        layout.outputBuses.getReference(0) = other;
        EXPECT_FALSE(adapter.checkBusesLayoutSupported(layout)) << other.getDescription();
    }
    // Without this, the VST 2.4 wrapper announced 64 outputs.
    EXPECT_EQ(adapter.getTotalNumOutputChannels(), 2);
}

TEST(PatchAudioProcessorMessages, SentMessagesReachThePatchAtTheNextBlockInOrder)
{
    AdapterRig rig;
    rig.adapter.setPlayHead(nullptr);
    // Messages queued before a block reach the patch at that block's start, @0 for the first
    // block, in the order sent; an empty list carries no values.
    rig.adapter.sendBangMessage(patchrt::messageTagHash("Refresh Trig Points"));
    rig.adapter.sendListMessage(patchrt::messageTagHash("midiNotes"), {1.5f, 2.0f});
    rig.adapter.sendListMessage(patchrt::messageTagHash("Kit Gains"), {});
    rig.block();
    EXPECT_THAT(rig.takeCalls(),
                ElementsAre("bang " + tromvelix::test::tagText(patchrt::messageTagHash("Refresh Trig Points")) + " @0",
                            "list " + tromvelix::test::tagText(patchrt::messageTagHash("midiNotes")) + " 1.5 2 @0",
                            "list " + tromvelix::test::tagText(patchrt::messageTagHash("Kit Gains")) + " @0"));
}

// Records what it hears and may act on the adapter from inside the broadcast.
struct Listener : PatchAudioProcessor::MessageListener {
    // The log is held by reference so several listeners append to one shared sequence; it must
    // outlive them.
    Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void handlePatchMessage(const patchrt::MessageEvent&) override
    {
        log.push_back(name);
        if (onMessage)
            onMessage();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onMessage;
};

// Counts only notifications that report a latency change; parameter and other changes are ignored.
struct LatencyWatcher : juce::AudioProcessorListener {
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }
    int latencyChanges = 0;
};

// Queues messages from the patch in one block and lets the message thread drain them.
void emitFromPatch(AdapterRig& rig, std::function<void(patchrt::EngineInterface&)> emit)
{
    // The emit function is copied into onProcess and cleared after the block, so only this one
    // block emits; drainPatchEvents then hands the queued events to the listeners on this thread.
    rig.adapter.patch->onProcess = [emit](RecordingPatch& patch) { emit(patch.engine()); };
    rig.block();
    rig.adapter.patch->onProcess = nullptr;
    rig.adapter.drainPatchEvents();
}

TEST(PatchAudioProcessorListeners, LastAddedHearsFirstAndRemovalsDuringABroadcastHold)
{
    AdapterRig rig;
    std::vector<std::string> log;
    Listener a(log, "a"), b(log, "b"), c(log, "c");
    // The duplicate add of b and the null pointer are ignored, so a broadcast would run c, b, a,
    // from last added to first.
    rig.adapter.addMessageListener(&a);
    rig.adapter.addMessageListener(&b);
    rig.adapter.addMessageListener(&b); // once only
    rig.adapter.addMessageListener(&c);
    rig.adapter.addMessageListener(nullptr);
    Listener never(log, "never");
    rig.adapter.removeMessageListener(&never); // not registered: nothing changes

    // c removes itself and a (which has not been called yet); b is still called.
    c.onMessage = [&] {
        rig.adapter.removeMessageListener(&c);
        rig.adapter.removeMessageListener(&a);
    };
    emitFromPatch(rig, [](auto& engine) { engine.sendBangMessage(patchrt::messageTagHash("Trig"), 0, 0); });
    EXPECT_THAT(log, ElementsAre("c", "b"));

    log.clear();
    Listener late(log, "late");
    // A listener added during a broadcast is not called in it, so only b is logged; at the next
    // broadcast late, added last, comes first.
    b.onMessage = [&] { rig.adapter.addMessageListener(&late); }; // first heard at the next broadcast
    emitFromPatch(rig, [](auto& engine) { engine.sendBangMessage(patchrt::messageTagHash("Trig"), 0, 0); });
    EXPECT_THAT(log, ElementsAre("b"));
    b.onMessage = nullptr;

    log.clear();
    emitFromPatch(rig, [](auto& engine) { engine.sendBangMessage(patchrt::messageTagHash("Trig"), 0, 0); });
    EXPECT_THAT(log, ElementsAre("late", "b"));
}

TEST(PatchAudioProcessorListeners, EventsOfSeveralBlocksArriveInOrderInOneDrain)
{
    AdapterRig rig;
    std::vector<double> heard;
    struct NumberListener : PatchAudioProcessor::MessageListener {
        explicit NumberListener(std::vector<double>& heard) : heard(heard) {}
        void handlePatchMessage(const patchrt::MessageEvent& event) override { heard.push_back(event.getNumValue()); }
        std::vector<double>& heard;
    } listener(heard);
    rig.adapter.addMessageListener(&listener);

    // Three blocks each queue two numbers, 0 and 1, 2 and 3, 4 and 5, with no drain between them.
    for (int i = 0; i < 3; ++i) {
        rig.adapter.patch->onProcess = [i](RecordingPatch& patch) {
            patch.engine().sendNumMessage(patchrt::messageTagHash("GroupRms"), 0, i * 2, 0);
            patch.engine().sendNumMessage(patchrt::messageTagHash("GroupRms"), 0, i * 2 + 1, 0);
        };
        rig.block();
    }
    EXPECT_THAT(heard, IsEmpty()); // nothing before the message thread runs
    // The drain timer delivers all of it at one tick.
    EXPECT_TRUE(tromvelix::test::dispatchMessagesUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre(0, 1, 2, 3, 4, 5));
    rig.adapter.removeMessageListener(&listener);
}

TEST(PatchAudioProcessorListeners, LatencyComesFromANumberMessageOnly)
{
    AdapterRig rig;
    LatencyWatcher watcher;
    rig.adapter.addListener(&watcher);
    const auto tag = PatchAudioProcessor::latencyMessageTag;

    // 64.9 gives 64 samples, the fractional part dropped, and one latency-change notification.
    emitFromPatch(rig, [tag](auto& engine) { engine.sendNumMessage(tag, 0, 64.9, 0); });
    EXPECT_EQ(rig.adapter.getLatencySamples(), 64);
    EXPECT_EQ(watcher.latencyChanges, 1);

    // 64.2 also gives 64, so no new notification follows; the bang and the list holding 128 on the
    // same tag leave the latency alone.
    emitFromPatch(rig, [tag](auto& engine) {
        engine.sendNumMessage(tag, 0, 64.2, 0);
        engine.sendBangMessage(tag, 0, 0);
        patchrt::list values;
        values.push(128);
        engine.sendListMessage(tag, 0, values, 0);
    });
    EXPECT_EQ(rig.adapter.getLatencySamples(), 64);
    EXPECT_EQ(watcher.latencyChanges, 1);
    rig.adapter.removeListener(&watcher);
}

} // namespace
