/*
 * Tests the default bodies of the runtime's parameter and patcher interfaces, and the NullPatcher.
 * The defaults are checked through EventRecordingPatcher, which logs each call it receives as a
 * string, so the order in which the defaults forward work can be compared exactly. NullPatcher is
 * checked as a patch with no parameters, ports, data refs or messages that reports two outputs,
 * remembers how it was prepared and writes silence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine/null_patcher.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/event_recording_patcher.h"

namespace {

using namespace patchrt;
using tromvelix::test::EventRecordingPatcher;

using Calls = std::vector<std::string>;

// The normalised getter reads the raw value and then converts it; in this recording patch 4
// normalises to 0.4, and 0.5 converts back to 5.
TEST(ParameterDefaults, NormalisedAccessRoutesThroughTheSameObject)
{
    EventRecordingPatcher patch;
    patch.values[2] = 4;
    ParameterInterface& parameters = patch;

    EXPECT_EQ(parameters.getParameterNormalized(2), 0.4);
    EXPECT_EQ(patch.calls, (Calls{"patch getParameterValue 2", "patch toNormalized 2 4"}));
    patch.calls.clear();

    // The normalised setter converts first and then sets the raw value, passing the time 8 through
    // unchanged.
    parameters.setParameterValueNormalized(1, 0.5, 8);
    EXPECT_EQ(patch.calls, (Calls{"patch fromNormalized 1 0.5", "patch setParameterValue 1 5 @8"}));
    EXPECT_EQ(patch.values[1], 5.0);

    // The default constraint returns the value unchanged.
    EXPECT_EQ(parameters.constrainParameterValue(1, 123.5), 123.5);
}

TEST(PatcherDefaults, EventAndIndirectEntriesForwardToTheParameterOperations)
{
    EventRecordingPatcher patch;
    PatcherInterfaceImpl& impl = patch;
    PatcherEventTarget& events = patch;
    PatcherInterface& patcher = patch;

    // A parameter event becomes setParameterValue at the event's time, and a normalised event
    // converts before setting.
    events.processParameterEvent(0, 3, 1);
    events.processNormalizedParameterEvent(3, 0.2, 2);
    EXPECT_EQ(patcher.getParameterValueOf(&patch, 0), 3.0);
    // The indirect setter reaches this object even though its first argument is null.
    patcher.setParameterValueOf(nullptr, 1, 6, 4);
    EXPECT_EQ(patch.calls,
              (Calls{"patch setParameterValue 0 3 @1", "patch fromNormalized 3 0.2", "patch setParameterValue 3 2 @2",
                     "patch getParameterValue 0", "patch setParameterValue 1 6 @4"}));

    PatcherState state;
    // The default initialisation counts one call, and the default hand-over leaves the state
    // empty.
    patcher.initializeWithState(state);
    EXPECT_EQ(patch.initializeCount, 1);
    patcher.handOverState(state);
    EXPECT_TRUE(state.isEmpty());

    // With no engine installed, the defaults report no engine, no event target and no probing
    // channels.
    EXPECT_EQ(impl.getEngine(), nullptr);
    EXPECT_EQ(impl.getPatcherEventTarget(), nullptr);
    EXPECT_EQ(impl.getProbingChannels(), nullptr);
}

TEST(NullPatcher, DescribesAnEmptyPatchWithTwoOutputs)
{
    NullPatcher patch;
    EXPECT_EQ(patch.getNumParameters(), 0);
    EXPECT_STREQ(patch.getParameterName(0), "");
    EXPECT_STREQ(patch.getParameterId(0), "");
    EXPECT_EQ(patch.getParameterValue(5), 0.0);
    EXPECT_EQ(patch.convertToNormalizedParameterValue(0, 3), 0.0);
    EXPECT_EQ(patch.convertFromNormalizedParameterValue(0, 0.5), 0.0);
    EXPECT_EQ(patch.constrainParameterValue(0, 7.5), 7.5);
    EXPECT_EQ(patch.getNumMidiInputPorts(), 0u);
    EXPECT_EQ(patch.getNumMidiOutputPorts(), 0u);
    EXPECT_EQ(patch.getNumInputChannels(), 0u);
    EXPECT_EQ(patch.getNumOutputChannels(), 2u);
    EXPECT_EQ(patch.getNumDataRefs(), 0);
    EXPECT_EQ(patch.getDataRef(0), nullptr);
    EXPECT_EQ(patch.getNumSignalInParameters(), 0);
    EXPECT_EQ(patch.getNumSignalOutParameters(), 0);
    EXPECT_EQ(patch.getNumMessages(), 0);
    // Any tag hash resolves to an empty string.
    EXPECT_STREQ(patch.resolveTag(messageTagHash("Trig")), "");
    EXPECT_FALSE(patch.hasFixedVectorSize());
    // Even with no messages, index 0 yields a non-null entry with an empty tag and an undefined
    // type.
    const MessageInfo* info = patch.getMessageInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->tag, "");
    EXPECT_EQ(info->type, MessageIOTypeUndefined);
    EXPECT_EQ(patch.getProbingChannels(), nullptr);
}

TEST(NullPatcher, ReportsWhatItWasPreparedWith)
{
    NullPatcher patch;
    EXPECT_EQ(patch.getSampleRate(), 0.0);
    EXPECT_EQ(patch.getMaxBlockSize(), 0u);
    // prepareToProcess records the sample rate and the maximum block size it is given.
    patch.prepareToProcess(48000, 256, false);
    EXPECT_EQ(patch.getSampleRate(), 48000.0);
    EXPECT_EQ(patch.getMaxBlockSize(), 256u);
}

TEST(NullPatcher, SilencesEveryOutputItIsGiven)
{
    // For every channel count, including zero, process zeroes the first 48 frames of each output
    // and leaves sample 48 and the input untouched.
    for (Index channels : {Index{0}, Index{1}, Index{2}, Index{5}}) {
        NullPatcher patch;
        std::vector<std::vector<SampleValue>> buffers(channels, std::vector<SampleValue>(64, 0.75));
        std::vector<SampleValue*> outputs;
        for (auto& b : buffers)
            outputs.push_back(b.data());
        std::vector<SampleValue> input(64, 1.0);
        const SampleValue* inputs[] = {input.data()};
        patch.process(inputs, 1, outputs.data(), channels, 48);
        for (Index c = 0; c < channels; ++c) {
            for (int i = 0; i < 48; ++i)
                ASSERT_EQ(buffers[c][i], 0.0) << "channel " << c;
            EXPECT_EQ(buffers[c][48], 0.75) << "only frame count samples are written";
        }
        EXPECT_EQ(input[0], 1.0);
    }
}

TEST(NullPatcher, InstallationLinksItToItsEngineAndDestroyDeletesIt)
{
    auto* patch = new NullPatcher;
    // The engine pointer is only stored and read back, never dereferenced.
    auto* engine = reinterpret_cast<EngineInterface*>(0x1000); // never called
    patch->setEngineAndPatcher(engine, nullptr);
    EXPECT_EQ(patch->getEngine(), engine);
    EXPECT_EQ(patch->getPatcherEventTarget(), nullptr);
    PatcherState state;
    patch->initializeWithState(state);                // initialises, ignores the state
    // destroy deletes the patch itself, so no delete follows.
    static_cast<PatcherInterface*>(patch)->destroy(); // the sanitizers see a leak otherwise
}

} // namespace
