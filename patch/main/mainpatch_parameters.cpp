/*
 * Exposes the patch's parameters to the host: the patch's own parameters come first, described by
 * the params table, and any index past them is walked into the subpatchers' ranges. Setting an own
 * parameter, from the host or from a preset, goes through applyParameter, which constrains, stores
 * and reports the value in commonSetterSteps before dispatching it to the setter for that
 * parameter.
 */
#include "patch/main/mainpatch.h"

#include "patch/subpatchers/subpatchers.h"

namespace patchrt {

namespace {

bool isOwnParameter(ParameterIndex index)
{
    // Compared unsigned: a negative index takes the path of the large ones.
    return static_cast<std::uint64_t>(index) < static_cast<std::uint64_t>(params::kCount);
}

} // namespace

// Parameters beyond the patch's own 54 would belong to the subpatchers, in p_01 .. p_27 order.
// None of them has any, so these walks find nobody; they stay so that the numbering holds.
template <typename Found, typename NotFound>
static auto delegateToSubpatchers(mainpatch& patch, ParameterIndex index, Found found, NotFound notFound)
{
    // Unsigned subtraction: a negative index wraps to a value no subpatcher count can reach, so it
    // ends in notFound.
    auto rest = static_cast<std::uint64_t>(index) - static_cast<std::uint64_t>(params::kCount);
    for (int i = 0; i < mainpatch::kSubpatcherCount; ++i) {
        mainpatch::SubpatcherFrame* sub = patch.subpatcher(i);
        // A null slot ends the walk; later subpatchers are not consulted.
        if (!sub)
            break;
        const auto count = static_cast<std::uint64_t>(sub->getNumParameters());
        // Example: if the first two subpatchers had 3 and 2 parameters, rest 4 skips the first (4
        // - 3 = 1) and lands on index 1 of the second.
        if (rest < count)
            return found(sub, static_cast<ParameterIndex>(rest));
        rest -= count;
    }
    return notFound();
}

// The count adds the parameters of each non-null subpatcher to the own ones.
ParameterIndex mainpatch::getNumParameters()
{
    ParameterIndex count = params::kCount;
    for (SubpatcherFrame* sub : _subpatchers)
        if (sub)
            count += sub->getNumParameters();
    return count;
}

ConstCharPointer mainpatch::getParameterName(ParameterIndex index)
{
    if (isOwnParameter(index))
        return params::row(index)->name;
    return delegateToSubpatchers(
        *this, index, [](SubpatcherFrame* sub, ParameterIndex i) { return sub->getParameterName(i); },
        []() -> ConstCharPointer { return "bogus"; });
}

ConstCharPointer mainpatch::getParameterId(ParameterIndex index)
{
    // The id is the row's name, the same string getParameterName returns.
    if (isOwnParameter(index))
        return params::row(index)->name;
    return delegateToSubpatchers(
        *this, index, [](SubpatcherFrame* sub, ParameterIndex i) { return sub->getParameterId(i); },
        []() -> ConstCharPointer { return "bogus"; });
}

void mainpatch::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    if (!isOwnParameter(index)) {
        delegateToSubpatchers(
            *this, index, [info](SubpatcherFrame* sub, ParameterIndex i) { sub->getParameterInfo(i, info); }, []() {});
        return;
    }
    // Every own parameter is reported as a stored, transmitted, visible number, with range,
    // initial value, exponent, steps, enum values and unit taken from its row.
    const params::Row& row = *params::row(index);
    info->type = ParameterTypeNumber;
    info->ioType = IOTypeUndefined;
    info->min = row.minimum;
    info->max = row.maximum;
    info->initialValue = row.initial;
    info->exponent = row.exponent;
    info->steps = row.steps;
    info->debug = false;
    info->stored = true;
    info->transmitted = true;
    info->initialised = true;
    info->visible = true;
    info->enumValues = const_cast<const char**>(row.enumValues);
    info->displayName = "";
    info->unit = row.unit;
    info->signalIndex = -1;
}

ParameterValue mainpatch::getParameterValue(ParameterIndex index)
{
    if (isOwnParameter(index))
        return parameterValues[index];
    return delegateToSubpatchers(
        *this, index, [](SubpatcherFrame* sub, ParameterIndex i) { return sub->getParameterValue(i); },
        []() -> ParameterValue { return 0; });
}

void mainpatch::setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    // The time is set before either path, so the setter and any messages it sends carry the call's
    // time.
    setCurrentTime(time);
    if (isOwnParameter(index)) {
        applyParameter(index, value);
        return;
    }
    delegateToSubpatchers(
        *this, index, [value, time](SubpatcherFrame* sub, ParameterIndex i) { sub->setParameterValue(i, value, time); },
        []() {});
}

ParameterValue mainpatch::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    return params::toNormalized(index, value);
}

ParameterValue mainpatch::convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue)
{
    return params::fromNormalized(index, normalizedValue);
}

ParameterValue mainpatch::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    return params::constrain(index, value);
}

void mainpatch::sendParameter(ParameterIndex index, bool ignoreValue)
{
    // With ignoreValue the host gets 0 in place of the current value.
    getEngine()->notifyParameterValueChanged(index, ignoreValue ? 0 : getParameterValue(index), ignoreValue);
}

number mainpatch::commonSetterSteps(ParameterIndex index, number value)
{
    const number v = params::constrain(index, value);
    parameterValues[index] = v;
    // The host hears of every set, changed or not; only a change marks the preset as touched.
    sendParameter(index, false);
    // Written so that a NaN on either side counts as a change.
    if (!(v == lastNotifiedValues[index])) {
        getEngine()->presetTouched();
        lastNotifiedValues[index] = v;
    }
    return v;
}

void mainpatch::applyParameter(ParameterIndex index, number value)
{
    // Checked again because presets reach this method directly, not through setParameterValue.
    if (!isOwnParameter(index))
        return;
    const number v = commonSetterSteps(index, value);
    using namespace params;
    switch (index) {
    case kFader:
        faderChanged(v);
        break;
    case kLooperEnable:
        looperEnableChanged(v);
        break;
    case kLooperBars:
        looperBarsChanged(v);
        break;
    case kSpread:
        spreadChanged(v);
        break;
    case kSkew:
        skewChanged(v);
        break;
    case kQuantize:
        quantizeChanged(v);
        break;
    case kInvertSkew:
        invertSkewChanged(v);
        break;
    case kShaker:
        shakerChanged(v);
        break;
    case kShakeRight:
        shakeRightChanged(v);
        break;
    case kShakeLeft:
        shakeLeftChanged(v);
        break;
    case kBaseNote:
        baseNoteChanged(v);
        break;
    case kGlobalGain:
        globalGainChanged(v);
        break;
    case kGlobalPan:
        globalPanChanged(v);
        break;
    case kGlobalPitch:
        globalPitchChanged(v);
        break;
    default:
        // Both rows of lane toggles share this span; laneToggleChanged drops any index in it that
        // lies outside both rows of eight.
        if (index >= kTrigARight && index < kTrigALeft + 8) {
            laneToggleChanged(index, v);
            return;
        }
        // Group parameters are found by value, checking gain, pitch and filter for groups 1 to 8;
        // an index matching none is ignored.
        for (int g = 1; g <= 8; ++g) {
            if (index == groupGainIndex(g))
                return groupGainChanged(g, v);
            if (index == groupPitchIndex(g))
                return groupPitchChanged(g, v);
            if (index == groupFilterIndex(g))
                return groupFilterChanged(g, v);
        }
        break;
    }
}

} // namespace patchrt
