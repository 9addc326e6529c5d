/*
 * Tests CustomAudioProcessor as built from patcherDescription: the order and types of its host
 * parameters, a single program, which parameters mark the preset modified and the messages this
 * sends, audio-thread parameter changes that allocate nothing, following the host's transport, and
 * the MIDI notes a fader rise produces. The tests use only the processor's public entry points and
 * its action messages.
 */
#include <thread>
#include "processor/constants/ids.h"
#include "processor/constants/patcher_description.h"
#include "processor/parameters/patch_enum_parameter.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/plugin/support/test_play_head.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

namespace {
struct ActionLog : juce::ActionListener {
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

class CustomAudioProcessorTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so the data folders exist before the processor
    // and outlive it.
    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
};

TEST_F(CustomAudioProcessorTest, ListsThePatchParametersInOrderThenTheEightSwitches)
{
    const auto& parameters = processor.getParameters();
    // 62 parameters: 54 from the patch, then 8 quantize switches.
    ASSERT_EQ(parameters.size(), 62);
    auto& core = processor.getCoreObject();
    for (int i = 0; i < 54; ++i) {
        auto* parameter = dynamic_cast<PatchFloatParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr) << i;
        EXPECT_EQ(parameter->paramID, juce::String(core.getParameterId(i)));
        EXPECT_EQ(parameter->getPatchIndex(), i);
    }
    // Indices 1, 2 and 5 pass both casts, so an enum parameter is also a PatchFloatParameter; they
    // have 2, 5 and 8 choices. Every other patch index is a float parameter only.
    const std::pair<int, int> enums[] = {{1, 2}, {2, 5}, {5, 8}};
    for (const auto& [index, choices] : enums) {
        auto* parameter = dynamic_cast<PatchEnumParameter*>(parameters[index]);
        ASSERT_NE(parameter, nullptr) << index;
        EXPECT_EQ(parameter->getValueNames().size(), choices);
    }
    for (int i = 0; i < 54; ++i)
        if (i != 1 && i != 2 && i != 5)
            EXPECT_EQ(dynamic_cast<PatchEnumParameter*>(parameters[i]), nullptr) << i;

    const char* switches[] = {"Quant_Off", "Quant_32nt", "Quant_32n", "Quant_16nt",
                              "Quant_16n", "Quant_8nt",  "Quant_8n",  "Quant_Ext"};
    // The switches sit at 54..61 in this order, use their id as their name, and all start off.
    for (int i = 0; i < 8; ++i) {
        auto* parameter = dynamic_cast<juce::AudioParameterBool*>(parameters[54 + i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->paramID, switches[i]);
        EXPECT_EQ(parameter->getName(100), switches[i]);
        EXPECT_FALSE(parameter->get());
    }
}

TEST_F(CustomAudioProcessorTest, ShowsOneNamelessProgram)
{
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // Asking for program 3 and renaming program 0 change nothing: the index stays 0 and the name
    // stays empty.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "renamed");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "");
    EXPECT_FALSE(processor.supportsDoublePrecisionProcessing());
}

TEST_F(CustomAudioProcessorTest, OnlySoundParametersMarkThePresetModifiedAndDirtyIsAnnouncedOnce)
{
    ActionLog log;
    processor.addActionListener(&log);
    // Messages posted during construction are dispatched and discarded, so the log holds only this
    // test's messages.
    tromvelix::test::dispatchPendingMessages();
    log.messages.clear();

    for (const auto* id : {"Fader", "Looper Enable", "Looper Bars"}) {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        // Flipping across 0.5 guarantees a change whatever the starting value.
        parameter->setValueNotifyingHost(parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }
    EXPECT_FALSE(processor.isDirty());

    for (const auto* id : {"Spread", "Quant_8n", "Group3 Gain"}) {
        auto* parameter = processor.getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->getValue() > 0.5f ? 0.1f : 0.9f);
        EXPECT_TRUE(processor.isDirty()) << id;
    }
    ASSERT_TRUE(tromvelix::test::dispatchMessagesUntil([&] { return log.messages.contains("dirty"); }));
    // After letting every timer tick due within 100 ms run, three changes have still produced a
    // single "dirty".
    ASSERT_TRUE(tromvelix::test::dispatchTimersDueWithin(100));
    EXPECT_EQ(log.messages, juce::StringArray{"dirty"});

    // Restoring a state leaves no preset selected and nothing modified.
    processor.setStateInformation("", 0);
    EXPECT_FALSE(processor.isDirty());
    tromvelix::test::dispatchPendingMessages();
    // The log is not cleared, so "selected-preset" follows the earlier "dirty".
    EXPECT_EQ(log.messages, (juce::StringArray{"dirty", "selected-preset"}));
    processor.removeActionListener(&log);
}

TEST_F(CustomAudioProcessorTest, ParameterChangesOnTheAudioThreadNeitherAllocateNorPost)
{
    // Host automation calls the listener on the audio thread, never the message thread.
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        ids.add(dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter)->paramID);
    // Starting at 1 makes the check fail if the thread never records a count.
    std::size_t allocations = 1;
    std::thread audioThread([&] {
        tromvelix::test::AllocationCounter counter;
        for (int round = 0; round < 3; ++round)
            for (const auto& id : ids)
                processor.parameterChanged(id, (float)round);
        allocations = counter.count();
    });
    audioThread.join();
    EXPECT_EQ(allocations, 0u);
}

TEST_F(CustomAudioProcessorTest, FollowsTheHostsPlayingState)
{
    tromvelix::test::TestPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;

    processor.processBlock(audio, midi);
    // Before any transport is set, the processor reports the host as not playing. A transport at
    // 120 playing makes it report playing, and clearing the position makes it report not playing
    // again.
    EXPECT_FALSE(processor.isHostPlaying());
    playHead.setTransport(120.0, true);
    processor.processBlock(audio, midi);
    EXPECT_TRUE(processor.isHostPlaying());
    playHead.position.reset();
    processor.processBlock(audio, midi);
    EXPECT_FALSE(processor.isHostPlaying());
}

TEST_F(CustomAudioProcessorTest, AFaderRiseSendsTheDefaultNotes)
{
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;
    std::vector<std::pair<int, juce::String>> notes;
    // No play head is set here. The fader is raised before block 10, whose first sample is 10 × 64
    // = 640, and each event is stamped block × 64 + its offset.
    for (int block = 0; block < 200; ++block) {
        if (block == 10)
            processor.getValueTreeState().getParameter("Fader")->setValue(0.2f);
        processor.processBlock(audio, midi);
        for (const auto m : midi)
            notes.emplace_back(block * 64 + m.samplePosition, juce::String::toHexString(m.data, m.numBytes));
        // Clearing the buffer after each block means every event is counted once.
        midi.clear();
    }
    // Note-offs come 100 ms (4800 samples, 75 blocks) later.
    const std::vector<std::pair<int, juce::String>> expected{
        {640, "90 2c 7f"},  {640, "90 2d 7f"},  {640, "90 35 7f"},
        {5440, "90 2c 00"}, {5440, "90 2d 00"}, {5440, "90 35 00"},
    };
    EXPECT_EQ(notes, expected);
}
} // namespace
