// The instance's side of its kit: which kit a saved state names, and an offline bounce that
// starts the moment the instance exists. The kit worker runs beside the test's own calls, so the
// suite is threaded.

#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/kits/kit_engine_rig.h"
#include "tests/plugin/kits/kit_library_folder.h"

#include <gtest/gtest.h>

namespace {
using namespace tromvelix::test;

class ProcessorKitThreads : public ::testing::Test {
protected:
    KitLibraryFolder library;

    static juce::String savedKit(CustomAudioProcessor& processor)
    {
        const auto state = processor.captureState();
        return state["provider"].toString() + "/" + state["kit"].toString();
    }

    static void askFor(CustomAudioProcessor& processor, const juce::String& provider, const juce::String& kit)
    {
        auto state = processor.captureState();
        state.setProperty("provider", provider, nullptr);
        state.setProperty("kit", kit, nullptr);
        processor.applyState(state);
    }

    // Bounces `blocks` blocks of 64 frames with the fader down in the first and raised in the
    // second, as a host renders offline; the loudest sample.
    static float bounce(CustomAudioProcessor& processor, int blocks)
    {
        juce::AudioBuffer<float> audio(2, 64);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int block = 0; block < blocks; ++block) {
            if (block < 2)
                processor.getValueTreeState().getParameter("Fader")->setValue(block == 0 ? 0.0f : 0.2f);
            audio.clear();
            processor.processBlock(audio, midi);
            midi.clear();
            peak = juce::jmax(peak, audio.getMagnitude(0, 64));
        }
        return peak;
    }
};

TEST_F(ProcessorKitThreads, TheSavedStateNamesTheKitLastAskedForWhateverPlays)
{
    library.writeKit("Morrowcast", "Kit01", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    library.writeKit("Morrowcast", "Kit02", "Morrowcast", samplesForSlots(allSlots()), 0.2f);
    CustomAudioProcessor processor{patcherDescription};

    // Each saved at once, before the worker has loaded anything, as a host autosaving does; the
    // last names a kit this machine lacks, which must survive the save all the same.
    for (const auto* kit : {"Kit02", "Kit01", "Kit02"}) {
        askFor(processor, "Morrowcast", kit);
        EXPECT_EQ(savedKit(processor), juce::String("Morrowcast/") + kit);
    }
    askFor(processor, "Elsewhere", "Gone");
    EXPECT_EQ(savedKit(processor), "Elsewhere/Gone");

    // What plays is the kit that loaded (blocks run meanwhile: a kit change waits for the engine
    // to let go of the kit before); a state without a kit leaves both alone.
    auto& kits = processor.getKitManager();
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;
    ASSERT_TRUE(KitEngineRig::eventually([&] {
        processor.processBlock(audio, midi);
        midi.clear();
        return kits.getLoadState() == KitManager::loaded && !kits.isRequestPending();
    }));
    EXPECT_TRUE(kits.getKit(kits.getCurrentIndex()).isSameRecord(*kits.findKit("Morrowcast", "Kit02")));
    askFor(processor, "Morrowcast", "");
    EXPECT_EQ(savedKit(processor), "Elsewhere/Gone");
}

// A host that saves, or keeps an undo snapshot, the moment it has added the instance: the state
// names the default kit the instance asked for, whichever kit the library lists first and whether
// or not the default has loaded yet; and still does once it has loaded.
TEST_F(ProcessorKitThreads, AStateReadAtOnceNamesTheDefaultKitWhicheverKitTheLibraryListsFirst)
{
    // Written in both orders, so that the library lists Kit00 first at least once, wherever the
    // file system puts new files in its listing.
    const std::vector<juce::StringArray> writingOrders{{"Kit00", "Kit01"}, {"Kit01", "Kit00"}};
    for (const auto& order : writingOrders) {
        SCOPED_TRACE(order.joinIntoString(" then "));
        library.getKitsFolder().deleteRecursively();
        for (const auto& kit : order)
            library.writeKit("Morrowcast", kit, "Morrowcast", samplesForSlots(allSlots()), 0.1f);

        CustomAudioProcessor processor{patcherDescription};
        EXPECT_EQ(savedKit(processor), juce::String("Morrowcast/Kit01"));
        auto& kits = processor.getKitManager();
        ASSERT_TRUE(KitEngineRig::eventually(
            [&] { return kits.getLoadState() == KitManager::loaded && !kits.isRequestPending(); }));
        EXPECT_EQ(kits.getKit(kits.getCurrentIndex()).getFile().getFileName(), juce::String("Kit01.xml"));
        EXPECT_EQ(savedKit(processor), juce::String("Morrowcast/Kit01"));
    }
}

TEST_F(ProcessorKitThreads, AnOfflineBounceStraightAfterBuildingSoundsFromItsFirstBlocks)
{
    library.writeKit("Morrowcast", "Kit01", "Morrowcast", samplesForSlots(allSlots()), 0.5f, 4800);
    CustomAudioProcessor processor{patcherDescription};
    processor.setNonRealtime(true);
    processor.prepareToPlay(48000.0, 64);
    EXPECT_GT(bounce(processor, 8), 0.0f);
}

TEST_F(ProcessorKitThreads, AnOfflineBounceStraightAfterAStateSoundsWithTheKitItAskedFor)
{
    // Kit01 holds every slot but gives none a voice: silent, yet the engine holds its buffers,
    // which must come back (the engine's part of a block) before Kit02 may load.
    auto silent = samplesForSlots(allSlots());
    for (auto& sample : silent)
        sample.group = "0";
    library.writeKit("Morrowcast", "Kit01", "Morrowcast", silent, 0.5f, 4800);
    library.writeKit("Morrowcast", "Kit02", "Morrowcast", samplesForSlots(allSlots()), 0.5f, 4800);
    CustomAudioProcessor processor{patcherDescription};
    processor.setNonRealtime(true);
    processor.prepareToPlay(48000.0, 64);
    EXPECT_EQ(bounce(processor, 8), 0.0f);
    ASSERT_EQ(processor.getKitManager().getNumHeldBuffers(), 28);

    askFor(processor, "Morrowcast", "Kit02");
    EXPECT_GT(bounce(processor, 8), 0.0f);
}
} // namespace
