#include "processor/constants/patcher_description.h"
#include "processor/parameters/parameter_tree_catch_up.h"
#include "processor/parameters/patch_float_parameter.h"
#include "processor/plugin/custom_audio_processor.h"
#include "processor/state/processor_state.h"
#include "tests/plugin/support/host_sets.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/state/small_parameter_processor.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

// The parameter tree keeps the value the listener call after each set reads from the parameter.
// A patch report that corrects what the host reads back (two host threads set one parameter at
// once, and the engine takes their values in the other order) calls no listener, so the tree then
// holds an older value than the parameter, which is what the host reads back and the engine plays.
// A saved state must still name what plays, a state applied meanwhile must still set what it
// names, and once all is quiet the tree must catch up.
namespace {
using tromvelix::test::hostSets;

class TreeBehindTest : public ::testing::Test {
protected:
    juce::RangedAudioParameter& parameter() { return *processor.parameters.getParameter("Base Note"); }
    float held() { return plainValueOf(parameter()); }
    float tree() { return processor.valueOf("Base Note"); }
    double treeText() { return processor.parameters.copyState().getChildWithProperty("id", "Base Note")["value"]; }
    double captured() { return processor.captureState().getChildWithProperty("id", "Base Note")["value"]; }

    // The tree hears `told`; the parameter then takes `held` the way a report gives it, unheard.
    void leaveTreeBehind(float told, float heldValue)
    {
        hostSets(parameter(), parameter().convertTo0to1(told));
        parameter().setValue(parameter().convertTo0to1(heldValue));
        ASSERT_EQ(held(), heldValue);
        ASSERT_EQ(tree(), told);
    }

    SmallParameterProcessor processor;
};

TEST_F(TreeBehindTest, ASavedStateNamesTheValueThatPlays)
{
    ASSERT_NO_FATAL_FAILURE(leaveTreeBehind(41.0f, 51.0f));
    EXPECT_EQ(captured(), 51.0);
}

TEST_F(TreeBehindTest, AStateAppliedMeanwhileSetsWhatItNames)
{
    // The state names the very value the tree holds: the tree alone would see no change to make.
    ASSERT_NO_FATAL_FAILURE(leaveTreeBehind(41.0f, 51.0f));
    auto state = processor.captureState();
    state.getChildWithProperty("id", "Base Note").setProperty("value", 41.0, nullptr);
    ASSERT_TRUE(processor.applyState(state));

    EXPECT_EQ(held(), 41.0f);
    EXPECT_EQ(tree(), 41.0f);
    EXPECT_EQ(captured(), 41.0);
}

TEST_F(TreeBehindTest, TheTreeCatchesUpOnTheMessageThreadAndTellsTheHost)
{
    struct LastHeard : juce::AudioProcessorListener {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float newValue) override { value = newValue; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        float value = -1.0f;
    } host;
    processor.addListener(&host);
    ParameterTreeCatchUp catchUp(processor.parameters);
    ASSERT_NO_FATAL_FAILURE(leaveTreeBehind(41.0f, 51.0f));
    host.value = -1.0f;

    // A gap seen once may be a set still on its way to the tree; seen twice, it is told.
    catchUp.look();
    EXPECT_EQ(tree(), 41.0f);
    catchUp.look();
    EXPECT_EQ(tree(), 51.0f);
    EXPECT_EQ(treeText(), 51.0);
    EXPECT_EQ(parameter().convertFrom0to1(host.value), 51.0f);
    EXPECT_EQ(held(), 51.0f);

    // A gap that changes between two looks is a set under way, and is left to it.
    parameter().setValue(parameter().convertTo0to1(60.0f));
    catchUp.look();
    parameter().setValue(parameter().convertTo0to1(61.0f));
    catchUp.look();
    EXPECT_EQ(tree(), 51.0f);
    catchUp.look();
    EXPECT_EQ(tree(), 61.0f);
    processor.removeListener(&host);
}

// The instrument, where the engine reports a value that no listener heard (here the patch is set
// directly, as the engine does when it takes two host threads' sets in the other order): a state
// saved at once names it, and once the message thread has run the tree has it too.
TEST(StateNamesWhatPlays, AValueTheEngineReportsIsSavedAndReachesTheTree)
{
    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
    processor.prepareToPlay(48000.0, 960);
    juce::AudioBuffer<float> audio(2, 960);
    juce::MidiBuffer midi;
    auto& baseNote = *dynamic_cast<PatchFloatParameter*>(processor.getValueTreeState().getParameter("Base Note"));
    baseNote.setValueNotifyingHost(baseNote.convertTo0to1(51.0f));
    processor.processBlock(audio, midi);
    processor.drainPatchEvents();

    auto& engine = processor.getCoreObject().getEngine();
    engine.getPatcher()->setParameterValue(baseNote.getPatchIndex(), 41.0, engine.getCurrentTime());
    processor.processBlock(audio, midi);
    processor.drainPatchEvents();
    ASSERT_EQ(engine.getParameterValue(baseNote.getPatchIndex()), 41.0);
    ASSERT_EQ(plainValueOf(baseNote), 41.0f);

    EXPECT_EQ((double)processor.captureState().getChildWithProperty("id", "Base Note")["value"], 41.0);
    auto* tree = processor.getValueTreeState().getRawParameterValue("Base Note");
    EXPECT_TRUE(tromvelix::test::dispatchMessagesUntil([&] { return tree->load() == 41.0f; }, 10000));
}

// The instrument itself, with two host threads setting "Base Note" at once, round after round.
// After each round, once the threads are done, an audio block runs and the message thread drains
// the patch's reports and looks twice for a tree left behind: the engine, the host's read-back,
// the tree and a saved state then name one value. The processor's timer is not waited for: the
// looks it would take are taken here.
TEST(StateNamesWhatPlaysThreads, TwoHostThreadsSettingOneParameterAtOnceEndWithOneValueEverywhere)
{
    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
    // 20 ms blocks: the patch's reports are flushed after every block.
    constexpr int blockSize = 960;
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> audio(2, blockSize);
    juce::MidiBuffer midi;
    auto& baseNote = *dynamic_cast<PatchFloatParameter*>(processor.getValueTreeState().getParameter("Base Note"));
    const auto normalised = [&](double value) {
        return (float)processor.getCoreObject().convertToNormalizedParameterValue(baseNote.getPatchIndex(), value);
    };
    const auto everywhere = [&] {
        return std::map<std::string, double>{
            {"engine", processor.getCoreObject().getEngine().getParameterValue(baseNote.getPatchIndex())},
            {"read-back", plainValueOf(baseNote)},
            {"tree", processor.getValueTreeState().getRawParameterValue("Base Note")->load()},
            {"saved", processor.captureState().getChildWithProperty("id", "Base Note")["value"]}};
    };

    // A few rounds in a thousand leave the tree behind here when nothing catches it up;
    // ThreadSanitizer runs each block many times slower.
#if TROMVELIX_THREAD_SANITIZER
    constexpr int rounds = 500;
#else
    constexpr int rounds = 5000;
#endif
    std::atomic<int> round{0};
    std::atomic<int> finished{0};
    const auto setter = [&](int offset) {
        return std::thread([&, offset] {
            for (int r = 1; r <= rounds; ++r) {
                while (round.load() < r)
                    std::this_thread::yield();
                hostSets(baseNote, normalised(40 + (r % 5) * 2 + offset));
                ++finished;
            }
        });
    };
    std::thread first = setter(0), second = setter(1);

    int roundsApart = 0;
    std::string firstApart;
    for (int r = 1; r <= rounds; ++r) {
        round = r;
        while (finished.load() < 2 * r)
            std::this_thread::yield();
        processor.processBlock(audio, midi);
        midi.clear();
        processor.drainPatchEvents();
        processor.getParameterTreeCatchUp().look();
        processor.getParameterTreeCatchUp().look();
        tromvelix::test::dispatchPendingMessages();

        const auto values = everywhere();
        const auto engine = values.at("engine");
        bool apart = false;
        for (const auto& [where, value] : values)
            apart = apart || value != engine;
        if (apart && roundsApart++ == 0)
            for (const auto& [where, value] : values)
                firstApart += where + " " + std::to_string(value) + "; ";
    }
    first.join();
    second.join();
    EXPECT_EQ(roundsApart, 0) << "first round apart: " << firstApart;
}
} // namespace
