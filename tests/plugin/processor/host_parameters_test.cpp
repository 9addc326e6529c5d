#include "processor/parameters/patch_enum_parameter.h"
#include "processor/parameters/patch_float_parameter.h"
#include "tests/plugin/support/recording_adapter.h"

#include <gtest/gtest.h>

using tromvelix::test::RecordingAdapter;
using tromvelix::test::RecordingPatch;

namespace {
// Parameter 0: 0..1 continuous, a display name of its own; 1: -1..9 with eight names, linear, so
// a normalised value can land between two names or outside them; 2: 0..7, eight steps.
struct ParameterRig {
    ParameterRig()
        : adapter(patcherDescription, [](RecordingPatch& patch) {
              patch.parameters = {{"level", 0, 1, 0}, {"mode", -1, 9, 0}, {"stepped", 0, 7, 3}};
          })
    {
        adapter.prepareToPlay(48000.0, 64);
        for (patchrt::ParameterIndex i = 0; i < 3; ++i)
            adapter.getCoreObject().getParameterInfo(i, &infos[i]);
        infos[0].displayName = "";
        infos[1].steps = 8;
        infos[1].enumValues = names;
        infos[2].steps = 8;
    }

    void block()
    {
        juce::AudioBuffer<float> audio(2, 64);
        juce::MidiBuffer midi;
        adapter.processBlock(audio, midi);
    }

    const char* names[8] = {"Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off"};
    RecordingAdapter adapter;
    patchrt::ParameterInfo infos[3];
};

TEST(HostParameters, NameRangeAndTextComeFromThePatch)
{
    ParameterRig rig;
    auto& core = rig.adapter.getCoreObject();
    PatchFloatParameter level(0, rig.infos[0], core);
    PatchEnumParameter mode(1, rig.infos[1], core);
    PatchFloatParameter stepped(2, rig.infos[2], core);

    EXPECT_EQ(level.getName(100), "level"); // no display name: the id
    EXPECT_EQ(level.getName(3), "lev");
    EXPECT_EQ(level.getNormalisableRange().interval, 0.0f);
    EXPECT_EQ(stepped.getNormalisableRange().interval, 1.0f);
    EXPECT_EQ(level.getText(0.123456f, 2), "0.12"); // the length is not applied to numbers
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter&>(stepped).getDefaultValue(), 3.0f / 7.0f);

    // mode: value = -1 + 10 v, with normalised values that floats hold exactly.
    const struct {
        float normalised;
        const char* text;
    } cases[] = {
        {0.75f, "32nt"},   // 6.5: halves go to the even neighbour
        {0.25f, "8nt"},    // 1.5
        {0.0625f, "Ext"},  // -0.375
        {0.84375f, "Off"}, // 7.4375
        {0.875f, ""},      // 7.75 rounds to 8
        {0.046875f, ""},   // -0.53125
        {0.0f, ""},        // -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(mode.getText(c.normalised, 100), c.text) << c.normalised;
    EXPECT_EQ(mode.getText(0.7f, 2), "32"); // a name is cut to the length asked for
}

TEST(HostParameters, ValuesAreTheCoreObjectsAndAnEqualValueQueuesNothing)
{
    ParameterRig rig;
    PatchFloatParameter level(0, rig.infos[0], rig.adapter.getCoreObject());
    rig.block();
    rig.adapter.patch->calls.clear();

    level.setValue(0.25f);
    EXPECT_FLOAT_EQ(level.getValue(), 0.25f); // at once, from the shadow value
    rig.block();
    ASSERT_EQ(rig.adapter.patch->calls.size(), 1u);
    EXPECT_EQ(rig.adapter.patch->calls[0].text, "param 0 0.25");

    rig.adapter.patch->calls.clear();
    level.setValue(level.getValue());
    rig.block();
    EXPECT_TRUE(rig.adapter.patch->calls.empty());
}
} // namespace
