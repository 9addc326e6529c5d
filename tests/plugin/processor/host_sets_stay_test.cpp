#include "processor/constants/patcher_description.h"
#include "processor/parameters/patch_float_parameter.h"
#include "processor/plugin/custom_audio_processor.h"
#include "processor/state/state_blob.h"
#include "tests/plugin/support/host_sets.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/support/drain_pause.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// The last value that the host, the editor or a state sets must reach the engine and stay there,
// whatever the patch's late reports of older values do on the message thread. The engine's "Base
// Note" is read from the notes a fader rise plays (the rise from 0 to 0.2 plays base + 8 first).
namespace {
// 20 ms blocks: the patch's reports are flushed after every block.
constexpr int blockSize = 960;

class HostSetsRig {
public:
    HostSetsRig()
    {
        processor.prepareToPlay(48000.0, blockSize);
        for (int i = 0; i < 3; ++i)
            block();
        processor.drainPatchEvents();
    }

    PatchFloatParameter& parameter(const char* id)
    {
        return *dynamic_cast<PatchFloatParameter*>(processor.getValueTreeState().getParameter(id));
    }

    float normalised(const char* id, double value)
    {
        return (float)processor.getCoreObject().convertToNormalizedParameterValue(parameter(id).getPatchIndex(), value);
    }

    // What a host's wrapper does with a value from the host.
    void hostSets(const char* id, double value) { tromvelix::test::hostSets(parameter(id), normalised(id, value)); }

    void stateSets(const char* id, double value)
    {
        auto state = processor.captureState();
        state.getChildWithProperty("id", id).setProperty("value", value, nullptr);
        const auto blob = stateToBlob(state);
        processor.setStateInformation(blob.getData(), (int)blob.getSize());
    }

    // The notes the block plays (note-ons with a velocity).
    std::vector<int> block()
    {
        juce::AudioBuffer<float> audio(2, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock(audio, midi);
        std::vector<int> notes;
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                notes.push_back(m.getMessage().getNoteNumber());
        return notes;
    }

    // The notes a fader rise from 0 to 0.2 plays at once (with "Quantize" on anything but "Ext",
    // which holds them for a MIDI note).
    std::vector<int> faderRiseNotes()
    {
        auto& fader = *processor.getValueTreeState().getParameter("Fader");
        fader.setValue(0.0f);
        block();
        block();
        fader.setValue(0.2f);
        return block();
    }

    // The "Base Note" the engine plays with.
    int engineBaseNote()
    {
        const auto notes = faderRiseNotes();
        return notes.empty() ? -1 : notes.front() - 8;
    }

    double engineValue(const char* id)
    {
        return processor.getCoreObject().getEngine().getParameterValue(parameter(id).getPatchIndex());
    }

    double capturedValue(const char* id) { return processor.captureState().getChildWithProperty("id", id)["value"]; }

    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
};

TEST(HostSetsStay, ALateReportOfAnOlderValueNeverUndoesTheHostsSet)
{
    HostSetsRig rig;
    ASSERT_EQ(rig.engineBaseNote(), 36);

    rig.hostSets("Base Note", 40);
    rig.block();
    rig.hostSets("Base Note", 50);
    rig.processor.drainPatchEvents();
    rig.hostSets("Base Note", 40);
    rig.block();
    rig.processor.drainPatchEvents();

    EXPECT_EQ(rig.faderRiseNotes(), (std::vector<int>{48, 49, 57}));
    EXPECT_EQ(rig.parameter("Base Note").getValue(), rig.normalised("Base Note", 40));
}

TEST(HostSetsStay, AStateSetAfterALateReportReachesTheEngineAndTheNextCapture)
{
    // Float and enum parameters alike; the enum's engine value is read from the engine itself.
    const struct {
        const char* id;
        double first, second;
    } cases[] = {
        {"Base Note", 60, 70},
        {"Quantize", 2, 6},
    };
    for (const auto& c : cases) {
        HostSetsRig rig;
        rig.stateSets(c.id, c.first);
        rig.block();
        rig.stateSets(c.id, c.second);
        rig.processor.drainPatchEvents();
        rig.stateSets(c.id, c.first);
        rig.block();
        rig.processor.drainPatchEvents();

        EXPECT_EQ(rig.engineValue(c.id), c.first) << c.id;
        EXPECT_EQ(rig.capturedValue(c.id), c.first) << c.id;
        EXPECT_EQ(rig.parameter(c.id).getValue(), rig.normalised(c.id, c.first)) << c.id;
        if (juce::String(c.id) == "Base Note")
            EXPECT_EQ(rig.engineBaseNote(), (int)c.first);
    }
}

// A host thread sets a newer value just after the message thread's drain has found the patch's
// report of an older one current and before it keeps that report. The host then sets the older
// value again, as a host's wrapper or as a state; once everything is quiet, the engine, the host's
// read-back and the saved state hold that last value.
TEST(HostSetsStayThreads, AHostSetLandingWhileTheDrainKeepsAnOlderReportLosesNothing)
{
    const struct {
        const char* id;
        double older, newer;
        bool lastByState; // else by the host's wrapper
    } cases[] = {
        {"Base Note", 40, 50, false},
        {"Base Note", 40, 50, true},
        {"Quantize", 2, 6, false},
        {"Quantize", 2, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.id) + (c.lastByState ? ", last set by a state" : ", last set by the host"));
        HostSetsRig rig;
        rig.hostSets(c.id, c.older);
        rig.block(); // the patch reports the older value

        const auto index = rig.parameter(c.id).getPatchIndex();
        auto& parameters = rig.processor.getCoreObject().getParameterInterface();
        tromvelix::test::setDrainPause(parameters, [&](patchrt::ParameterIndex reported) {
            if (reported == index)
                std::thread([&] { rig.hostSets(c.id, c.newer); }).join();
        });
        rig.processor.drainPatchEvents();
        tromvelix::test::setDrainPause(parameters, {});

        if (c.lastByState)
            rig.stateSets(c.id, c.older);
        else
            rig.hostSets(c.id, c.older);
        for (int settle = 0; settle < 2; ++settle) {
            rig.block();
            rig.processor.drainPatchEvents();
        }
        tromvelix::test::dispatchPendingMessages();

        EXPECT_EQ(rig.engineValue(c.id), c.older);
        EXPECT_EQ(rig.parameter(c.id).getValue(), rig.normalised(c.id, c.older));
        EXPECT_EQ(rig.capturedValue(c.id), c.older);
    }
}

// A host thread sets values as a host's wrapper does and saves and restores states, an audio
// thread runs blocks and the message thread drains the patch's reports and runs the framework's
// timers, all at once and in an order each seed shuffles differently. In every other seed the
// drain dawdles between its check of a report and the keeping of its value, as a preempted message
// thread would: until the host has taken its next step, 1 ms at most. When they stop, the host's
// last value is what the engine plays, what the host reads back, what the tree holds and what a
// saved state holds.
TEST(HostSetsStayThreads, AnyInterleavingEndsWithTheLastValueSetEverywhere)
{
    HostSetsRig rig;
    auto& parameters = rig.processor.getCoreObject().getParameterInterface();
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::atomic<bool> hostDone{false};
        std::atomic<int> hostSteps{0};
        int lastBaseNote = -1, lastQuantize = -1;
        if (seed % 2 == 0)
            tromvelix::test::setDrainPause(parameters, [&](patchrt::ParameterIndex) {
                // Bounded by the clock, not by a count of sleeps: on busy cores each short sleep
                // lasts far longer than asked, and a hundred of them per report stalled the run.
                const int step = hostSteps.load();
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
                while (hostSteps.load() == step && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(10));
            });

        std::thread host([&] {
            std::mt19937 random(seed);
            std::vector<juce::MemoryBlock> saved;
            for (int step = 0; step < 20; ++step) {
                const auto action = random() % 8;
                // Few values, so that a set often brings back the value before the last.
                if (action < 3) {
                    rig.hostSets("Base Note", lastBaseNote = 40 + 10 * (int)(random() % 3));
                } else if (action < 6) {
                    rig.hostSets("Quantize", lastQuantize = 2 + 2 * (int)(random() % 3)); // not "Ext"
                } else if (action == 6 || saved.empty()) {
                    saved.emplace_back();
                    rig.processor.getStateInformation(saved.back());
                } else {
                    const auto& state = saved[random() % saved.size()];
                    const auto tree = stateFromBlob(state);
                    lastBaseNote = tree.getChildWithProperty("id", "Base Note")["value"];
                    lastQuantize = tree.getChildWithProperty("id", "Quantize")["value"];
                    rig.processor.setStateInformation(state.getData(), (int)state.getSize());
                }
                ++hostSteps;
                if (random() % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            }
            hostDone = true;
        });
        std::thread audio([&] {
            std::mt19937 random(seed * 7919u);
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            while (!hostDone) {
                rig.processor.processBlock(buffer, midi);
                midi.clear();
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
            }
        });
        std::mt19937 random(seed * 104729u);
        while (!hostDone) {
            rig.processor.drainPatchEvents();
            juce::dispatchNextMessageOnSystemQueue(true);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
        }
        host.join();
        audio.join();
        tromvelix::test::setDrainPause(parameters, {});

        for (int settle = 0; settle < 2; ++settle) {
            rig.block();
            rig.processor.drainPatchEvents();
        }
        tromvelix::test::dispatchPendingMessages();
        // The two looks the tree's catch-up timer would take by now.
        rig.processor.getParameterTreeCatchUp().look();
        rig.processor.getParameterTreeCatchUp().look();

        const auto captured = rig.processor.captureState();
        const auto treeValue = [&](const char* id) {
            return (double)rig.processor.getValueTreeState().getRawParameterValue(id)->load();
        };
        const auto capturedValue = [&](const char* id) {
            return (double)captured.getChildWithProperty("id", id)["value"];
        };
        if (lastBaseNote >= 0) {
            EXPECT_EQ(rig.engineBaseNote(), lastBaseNote) << "seed " << seed;
            EXPECT_EQ(rig.parameter("Base Note").getValue(), rig.normalised("Base Note", lastBaseNote))
                << "seed " << seed;
            EXPECT_EQ(capturedValue("Base Note"), lastBaseNote) << "seed " << seed;
            EXPECT_EQ(treeValue("Base Note"), lastBaseNote) << "seed " << seed;
        }
        if (lastQuantize >= 0) {
            EXPECT_EQ(rig.engineValue("Quantize"), lastQuantize) << "seed " << seed;
            EXPECT_EQ(rig.parameter("Quantize").getValue(), rig.normalised("Quantize", lastQuantize))
                << "seed " << seed;
            EXPECT_EQ(capturedValue("Quantize"), lastQuantize) << "seed " << seed;
            EXPECT_EQ(treeValue("Quantize"), lastQuantize) << "seed " << seed;
        }
        if (HasFailure())
            return;
    }
}
} // namespace
