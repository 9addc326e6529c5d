/*
 * Tests `writePatchPreset` and `applyPatchPreset` against `RecordingParameters`. That is a
 * `ParameterInterface` with three rows that returns values unconverted and records each set with
 * its time. Writing must store each parameter's value under its name, plus the preset id and an
 * `__sps` map holding one empty entry per subpatcher key. Applying must call the supplied setter
 * only for entries with a value, in index order. The round trip shows a written state restoring
 * every value.
 */
#include "patch/presets/patch_preset.h"

#include "patch/presets/preset_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace patchrt {
namespace {

// Three parameters are enough to show order, partial application and skipping.
class RecordingParameters : public ParameterInterface {
public:
    // The starting values, indexed like `names`: Fader, Quantize and Group1 Pitch.
    std::vector<double> values = {0.25, 3, -12};
    // Every `setParameterValue` call in order, with `times` holding the matching time.
    std::vector<std::pair<ParameterIndex, double>> sets;
    std::vector<MillisecondTime> times;

    ParameterIndex getNumParameters() override { return 3; }
    ConstCharPointer getParameterName(ParameterIndex index) override { return names[index]; }
    ConstCharPointer getParameterId(ParameterIndex index) override { return names[index]; }
    void getParameterInfo(ParameterIndex, ParameterInfo*) override {}
    ParameterValue getParameterValue(ParameterIndex index) override { return values[index]; }
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        sets.emplace_back(index, value);
        times.push_back(time);
        values[index] = value;
    }
    // Identity conversions, so values reach the preset and come back exactly as stored.
    ParameterValue convertToNormalizedParameterValue(ParameterIndex, ParameterValue v) override { return v; }
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex, ParameterValue v) override { return v; }

private:
    const char* names[3] = {"Fader", "Quantize", "Group1 Pitch"};
};

TEST(PatchPresetTest, WriteGivesIdValuesAndEmptySubpatcherEntries)
{
    RecordingParameters parameters;
    PatcherState state;
    writePatchPreset(state, parameters, 3, nullptr);

    EXPECT_STREQ(state.getString("__presetid"), "patch");
    EXPECT_EQ(state.getSubState("Fader").getNumber("value"), 0.25);
    EXPECT_EQ(state.getSubState("Quantize").getNumber("value"), 3);
    EXPECT_EQ(state.getSubState("Group1 Pitch").getNumber("value"), -12);
    // Three parameter entries plus `__presetid` and `__sps`.
    EXPECT_EQ(state.size(), 5u);

    const PatcherStateInterface& readOnly = state;
    const PatcherStateInterface& sps = readOnly.getSubState("__sps");
    EXPECT_EQ(static_cast<const PatcherState&>(sps).size(), 27u);
    for (const char* key : kSubpatcherPresetKeys)
        EXPECT_TRUE(sps.getSubState(key).isEmpty()) << key;
    // The keys are the fixed irregular names, not a pattern.
    EXPECT_STREQ(kSubpatcherPresetKeys[0], "p_obj-160");
    EXPECT_STREQ(kSubpatcherPresetKeys[1], "remap");
    EXPECT_STREQ(kSubpatcherPresetKeys[4], "remap[8]");
    EXPECT_STREQ(kSubpatcherPresetKeys[26], "remap[1]");
    // Looks the key up by name in the subpatcher map. The neighbouring name must be absent.
    EXPECT_TRUE(sps.containsValue("p_obj-192"));
    EXPECT_FALSE(sps.containsValue("p_obj-193"));
}

TEST(PatchPresetTest, ApplySetsOnlyTheEntriesThatCarryAValue)
{
    RecordingParameters parameters;
    PatcherState state;
    state.getSubState("Group1 Pitch").add("value", 7.0);
    state.getSubState("Fader").add("other", 1.0); // not empty, but no value
    state.getSubState("Quantize");                // empty
    // The setter gets each index and value. The time 42.5 comes from this lambda, not from the
    // state.
    applyPatchPreset(state, parameters, 3,
                     [&](ParameterIndex i, number v) { parameters.setParameterValue(i, v, 42.5); });

    ASSERT_EQ(parameters.sets.size(), 1u);
    EXPECT_EQ(parameters.sets[0], (std::pair<ParameterIndex, double>{2, 7.0}));
    EXPECT_EQ(parameters.times[0], 42.5);
    // Only index 2 changed; the other two keep their starting values.
    EXPECT_EQ(parameters.values, (std::vector<double>{0.25, 3, 7}));
}

TEST(PatchPresetTest, RoundTripAppliesEveryValueInIndexOrder)
{
    RecordingParameters source;
    source.values = {0.9, 9, 4};
    PatcherState state;
    writePatchPreset(state, source, 3, nullptr);

    RecordingParameters target;
    // All three entries carry a value, so all three are set, in index order 0, 1, 2.
    applyPatchPreset(state, target, 3, [&](ParameterIndex i, number v) { target.setParameterValue(i, v, 0); });
    ASSERT_EQ(target.sets.size(), 3u);
    EXPECT_EQ(target.sets[0].first, 0);
    EXPECT_EQ(target.sets[1].first, 1);
    EXPECT_EQ(target.sets[2].first, 2);
    EXPECT_EQ(target.values, source.values);
}

} // namespace
} // namespace patchrt
