// The real-time audit: the main patch driven through the core object as a host drives it, on an
// audio thread of its own, through a long scripted performance with every kind of event, while
// other threads play the editor, the kit loader and a message thread that drains every block,
// rarely or not at all. Every allocation, free and mutex lock made on the audio thread after
// preparation is counted; the count must be zero.

#include "patch/presets/parameter_table.h"
#include "patch/main/mainpatch.h"
#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"
#include "runtime/events/message_tag.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace patchrt {
namespace {

using tromvelix::test::AllocationCounter;

constexpr double kRate = 48000;
constexpr Index kMaxBlock = 512;
constexpr int kBlocks = 2400;
constexpr int kSlots = 28;

const char* const kSlotNames[kSlots] = {"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L",
                                        "TRIG_07L", "TRIG_08L", "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R",
                                        "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R", "SHAKEA_L", "SHAKEA_R",
                                        "SHAKEB_L", "SHAKEB_R", "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4",
                                        "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"};

// The message thread's side: counts what arrives. eventsAvailable, called on the audio thread,
// only raises a flag.
class MessageThread : public EventHandler {
public:
    void eventsAvailable() override { available.store(true, std::memory_order_relaxed); }
    void handleMidiEvent(const MidiEvent&) override { ++midiEvents; }
    void handleMessageEvent(const MessageEvent& event) override
    {
        if (event.getTag() == messageTagHash("Trig"))
            ++trigs;
        else if (event.getTag() == messageTagHash("Left Trig Points"))
            ++trigPointLists;
        else if (event.getTag() == messageTagHash("GroupRms"))
            ++levels;
    }
    void handleParameterEvent(const ParameterEvent&) override { ++parameterReports; }

    std::atomic<bool> available{false};
    int midiEvents = 0, trigs = 0, trigPointLists = 0, levels = 0, parameterReports = 0;
};

// One kit sample as the kit loader makes it: a heap block that the release callback owns and
// frees when the engine gives it back, wherever that callback runs.
struct SampleBlock {
    std::unique_ptr<float[]> data;
    std::size_t floats = 0;
};

std::atomic<int> releasedBuffers{0};
std::atomic<int> releasedOnAudioThread{0};
thread_local bool onAudioThread = false;

// Hands over one kit: 28 stereo buffers, each a short decaying tone.
bool handOver(CoreObject& core, int seed)
{
    bool all = true;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t frames = 800 + 97 * static_cast<std::size_t>((slot + seed) % 11);
        auto block = std::make_shared<SampleBlock>();
        block->floats = 2 * frames;
        block->data = std::make_unique<float[]>(block->floats);
        for (std::size_t f = 0; f < frames; ++f) {
            const double v = 0.5 * std::sin(0.01 * (slot + 3 + seed) * f) * std::exp(-double(f) / 300);
            block->data[2 * f] = static_cast<float>(v);
            block->data[2 * f + 1] = static_cast<float>(-v);
        }
        DataType type;
        type.type = DataType::Float32AudioBuffer;
        type.channels = 2;
        type.samplerate = 44100;
        char* const data = reinterpret_cast<char*>(block->data.get());
        all = core.setExternalData(kSlotNames[slot], data, block->floats * sizeof(float), type,
                                   [block](const char*, char*) {
                                       if (onAudioThread)
                                           releasedOnAudioThread.fetch_add(1);
                                       block->data.reset();
                                       releasedBuffers.fetch_add(1);
                                   }) &&
              all;
    }
    return all;
}

void sendList(CoreObject& core, const char* tag, const std::vector<double>& items)
{
    auto payload = std::make_unique<list>();
    for (double item : items)
        payload->push(item);
    core.sendMessage(messageTagHash(tag), std::move(payload), core.getCurrentTime());
}

void sendKitLists(CoreObject& core, int variant)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> groups, gains, pans, pitches;
    for (int slot = 0; slot < kSlots; ++slot) {
        groups.push_back(1 + (slot + variant) % 8);
        // A user's kit file may hold anything: the second variant is a broken one.
        gains.push_back(variant == 1 && slot % 3 == 0 ? (slot % 2 ? 1e300 : nan) : -(slot % 4));
        pans.push_back(variant == 1 && slot % 5 == 0 ? -std::numeric_limits<double>::infinity() : (slot % 5 - 2) / 2.5);
        pitches.push_back(variant == 1 && slot % 7 == 0 ? nan : (slot % 3) - 1);
    }
    sendList(core, "Kit Groups", groups);
    sendList(core, "Kit Gains", gains);
    sendList(core, "Kit Pans", pans);
    sendList(core, "Kit Pitches", pitches);
}

// The host's audio thread: block sizes from 1 to the prepared maximum, transport and tempo
// reported as they change, automation of every parameter, fader sweeps and shakes, MIDI in.
class AudioThread {
public:
    explicit AudioThread(CoreObject& core) : core_(core)
    {
        midiIn_.reserve(64);
        midiOut_.reserve(512);
        left_.resize(kMaxBlock);
        right_.resize(kMaxBlock);
    }

    void block(int b)
    {
        const MillisecondTime now = core_.getCurrentTime();
        const Index frames = blockSize(b);
        hostEvents(b, now);
        float* channels[2] = {left_.data(), right_.data()};
        midiOut_.clear();
        core_.process(nullptr, 0, channels, 2, frames, midiIn_.empty() ? nullptr : &midiIn_, &midiOut_);
        midiIn_.clear();
        notesOut += static_cast<int>(midiOut_.size());
        for (Index k = 0; k < frames; ++k)
            if (!std::isfinite(left_[k]) || !std::isfinite(right_[k]))
                ++nonFiniteSamples;
        lastFrames = frames;
    }

    int notesOut = 0;
    int nonFiniteSamples = 0;
    Index lastFrames = 0;

private:
    Index blockSize(int b)
    {
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const Index r = static_cast<Index>(seed_ >> 33);
        if (b % 50 == 0)
            return kMaxBlock;
        return b % 3 == 0 ? 1 + r % 32 : 1 + r % kMaxBlock;
    }

    void hostEvents(int b, MillisecondTime now)
    {
        // Transport: stopped for the first part, then playing with tempo changes, stopped again.
        const bool playing = b >= 600 && b < 1900;
        if (playing != playing_) {
            playing_ = playing;
            core_.scheduleEvent(TransportEvent{now, playing ? 1 : 0});
            core_.scheduleEvent(BeatTimeEvent{now, 0});
        }
        const double tempo = b < 1200 ? 120 : (b < 1500 ? 150 : 96);
        if (tempo != tempo_) {
            tempo_ = tempo;
            core_.scheduleEvent(TempoEvent{now, tempo});
        }
        if (b == 1300)
            core_.scheduleEvent(TimeSignatureEvent{now, 3, 4});

        // Quantize: off, then every grid in turn, then released by incoming notes ("Ext").
        const double quantize = b < 600 ? 7 : (b < 1600 ? 1 + (b / 170) % 6 : 0);
        if (quantize != quantize_) {
            quantize_ = quantize;
            core_.setParameterValue(params::kQuantize, quantize, now);
        }
        if (quantize == 0 && b % 7 == 0)
            midiIn_.push_back(MidiEvent{now + 0.5, 0, 3, {0x90, MidiData(36 + b % 24), 100}});
        if (b % 11 == 0)
            midiIn_.push_back(MidiEvent{now, 0, 3, {0x80, 60, 0}});

        // The fader: sweeps over the whole travel, then shakes around the middle.
        const double ms = now;
        const double phase = std::fmod(ms / 900, 1.0);
        double fader = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        if ((b / 200) % 3 == 2)
            fader = 0.5 + 0.3 * std::sin(ms / 40);
        core_.setParameterValue(params::kFader, fader, now);

        // Every other parameter automated in turn over its whole range.
        ParameterIndex index = static_cast<ParameterIndex>(b % params::kCount);
        if (index != params::kFader && index != params::kQuantize) {
            const bool isLaneToggle = index >= params::kTrigARight && index < params::kTrigALeft + 8;
            const double normalized = isLaneToggle ? 1.0 : std::fmod(b * 0.137, 1.0);
            core_.setParameterValueNormalized(index, normalized, now);
        }
    }

    CoreObject& core_;
    std::vector<MidiEvent> midiIn_;
    std::vector<MidiEvent> midiOut_;
    std::vector<float> left_, right_;
    std::uint64_t seed_ = 12345;
    bool playing_ = false;
    double tempo_ = 0;
    double quantize_ = -1;
};

TEST(RealTimeAudit, APerformanceAllocatesFreesAndLocksNothingOnTheAudioThread)
{
    MessageThread messages;
    CoreObject core(&messages);
    core.prepareToProcess(kRate, kMaxBlock);
    ASSERT_TRUE(handOver(core, 0));
    sendKitLists(core, 0);

    AudioThread host(core);
    std::atomic<int> go{-1};
    std::atomic<int> done{-1};
    AllocationCounter::Counts audioCounts;
    std::thread audio([&] {
        onAudioThread = true;
        AllocationCounter counter;
        for (int b = 0; b < kBlocks; ++b) {
            while (go.load(std::memory_order_acquire) < b)
                std::this_thread::yield();
            host.block(b);
            done.store(b, std::memory_order_release);
        }
        audioCounts = {counter.count(), counter.frees(), counter.locks()};
    });

    // The other threads, in lockstep with the blocks so that the script is the same every run.
    for (int b = 0; b < kBlocks; ++b) {
        if (b == 400 || b == 1400)
            EXPECT_TRUE(handOver(core, b)) << b;
        if (b % 500 == 250)
            sendKitLists(core, (b / 500) % 2);
        if (b % 97 == 0)
            core.sendMessage(messageTagHash("Refresh Trig Points"), core.getCurrentTime());
        if (b == 900)
            sendList(core, "midiNotes", std::vector<double>(kSlots, 48));
        if (b % 41 == 0)
            core.setParameterValue(params::kSpread, std::fmod(b * 0.01, 1.0), core.getCurrentTime());

        go.store(b, std::memory_order_release);
        while (done.load(std::memory_order_acquire) < b)
            std::this_thread::yield();

        // The consumer: drains every block, then rarely, then not at all.
        const bool drain = b < 800 || (b < 1600 && b % 37 == 0);
        if (drain && messages.available.exchange(false))
            core.getParameterInterface().drainEvents();
    }
    audio.join();
    core.getParameterInterface().drainEvents();

    EXPECT_EQ(audioCounts.allocations, 0u);
    if (AllocationCounter::countsFrees())
        EXPECT_EQ(audioCounts.frees, 0u);
    if (AllocationCounter::countsLocks())
        EXPECT_EQ(audioCounts.locks, 0u);

    // The performance did what it is meant to: samples fired on all paths, notes went out, the
    // editor heard of it, every replaced kit buffer went back, and the sound stayed finite.
    EXPECT_GT(host.notesOut, 200);
    EXPECT_GT(messages.trigs, 100);
    EXPECT_GT(messages.trigPointLists, 10);
    EXPECT_GT(messages.levels, 50);
    EXPECT_EQ(releasedBuffers.load(), 2 * kSlots);
    EXPECT_EQ(releasedOnAudioThread.load(), 0) << "the replaced kit's buffers were freed inside blocks";
    EXPECT_EQ(host.nonFiniteSamples, 0);
}

} // namespace
} // namespace patchrt
