/*
 * Checks preset capture and recall on the whole main patch through `PatchCoreRig`. A captured
 * state must hold the preset id, one value entry per parameter and an `__sps` map of empty
 * subpatcher entries. A partial state must change and report only the parameters it carries a
 * value for. A state copied from one rig must restore every value in a second rig, reporting each
 * parameter once in index order.
 */
#include "tests/patch/patch_core_rig.h"

#include "patch/presets/parameter_table.h"
#include "patch/presets/preset_keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace patchrt {
namespace {

TEST(PatchPresetCoreTest, CaptureHoldsEveryParameterAndEmptySubpatcherEntries)
{
    PatchCoreRig rig;
    rig.set(params::kSpread, 0.4);
    rig.set(params::kGroup5Filter, -30);
    // One block so the two set values reach the patch before the preset is captured.
    rig.runBlocks(1);

    std::shared_ptr<PatcherState> state = rig.core.getEngine().getPreset();
    // 56 entries: the 54 parameters plus `__presetid` and `__sps`.
    EXPECT_EQ(state->size(), 56u);
    EXPECT_STREQ(state->getString("__presetid"), "patch");
    for (ParameterIndex i = 0; i < params::kCount; i++)
        EXPECT_EQ(state->getSubState(params::row(i)->name).getNumber("value"), rig.patch().getParameterValue(i))
            << params::row(i)->name;
    EXPECT_EQ(state->getSubState("Spread").getNumber("value"), 0.4);
    EXPECT_EQ(state->getSubState("Group5 Filter").getNumber("value"), -30);
    EXPECT_EQ(state->getSubState("Base Note").getNumber("value"), 36);
    EXPECT_EQ(state->getSubState("Looper Bars").getNumber("value"), 4);

    const PatcherStateInterface& sps = static_cast<const PatcherState&>(*state).getSubState("__sps");
    // One entry per subpatcher key, 27 in all, each empty.
    EXPECT_EQ(static_cast<const PatcherState&>(sps).size(), 27u);
    for (const char* key : kSubpatcherPresetKeys)
        EXPECT_TRUE(sps.getSubState(key).isEmpty()) << key;
}

TEST(PatchPresetCoreTest, PartialStateTouchesOnlyItsParameters)
{
    PatchCoreRig rig;
    rig.set(params::kFader, 0.3);
    rig.runBlocks(1);
    number before[params::kCount];
    for (ParameterIndex i = 0; i < params::kCount; i++)
        before[i] = rig.patch().getParameterValue(i);

    auto state = std::make_unique<PatcherState>();
    // Quantize's range ends at 7.
    state->getSubState("Quantize").add("value", 9.0); // constrained to 7
    state->getSubState("Fader").add("valeur", 1.0);   // no value: must not raise, Fader stays
    state->getSubState("Group2 Pitch");               // empty: stays
    // A name that matches no row is ignored.
    state->getSubState("Not A Parameter").add("value", 1.0);
    rig.parameterReports.clear();
    rig.core.getEngine().setPreset(std::move(state));
    rig.runBlocks(1);

    for (ParameterIndex i = 0; i < params::kCount; i++)
        EXPECT_EQ(rig.patch().getParameterValue(i), i == params::kQuantize ? 7 : before[i]) << params::row(i)->name;
    // Only Quantize is reported. Entries without a value, empty entries and unknown names cause no
    // set at all.
    EXPECT_EQ(rig.parameterReports, (std::vector<ParameterIndex>{params::kQuantize}));
}

TEST(PatchPresetCoreTest, RoundTripRestoresAllValuesInIndexOrder)
{
    PatchCoreRig rig;
    const std::pair<ParameterIndex, number> changes[] = {
        {params::kLooperEnable, 1}, {params::kSkew, -0.25},    {params::kQuantize, 0},    {params::kTrigALeft + 3, 0},
        {params::kBaseNote, 48},    {params::kGlobalGain, -6}, {params::kGlobalPan, 0.5}, {params::kGroup8Pitch, 5}};
    for (const auto& [index, value] : changes)
        rig.set(index, value);
    rig.runBlocks(1);
    std::shared_ptr<PatcherState> captured = rig.core.getEngine().getPreset();

    // A fresh rig with default values, so every restored value other than a default can only come
    // from the copy.
    PatchCoreRig other;
    auto copy = std::make_unique<PatcherState>();
    for (ParameterIndex i = 0; i < params::kCount; i++)
        copy->getSubState(params::row(i)->name)
            .add("value", captured->getSubState(params::row(i)->name).getNumber("value"));
    other.parameterReports.clear();
    other.core.getEngine().setPreset(std::move(copy));
    other.runBlocks(1);

    for (ParameterIndex i = 0; i < params::kCount; i++)
        EXPECT_EQ(other.patch().getParameterValue(i), rig.patch().getParameterValue(i)) << params::row(i)->name;
    // Every parameter is reported, including those whose copied value equals the default, one per
    // index from 0 to 53.
    ASSERT_EQ(other.parameterReports.size(), static_cast<size_t>(params::kCount));
    for (ParameterIndex i = 0; i < params::kCount; i++)
        EXPECT_EQ(other.parameterReports[i], i);
}

} // namespace
} // namespace patchrt
