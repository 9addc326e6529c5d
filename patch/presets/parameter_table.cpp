/*
 * Describes each patch parameter in one table row and converts values between the parameter's own
 * range and 0..1. A row holds the range, initial value, step count, display names, unit and a
 * conversion kind. row() is the bounds-checked way in. constrain, toNormalized and fromNormalized
 * each look the row up and, for an index outside the table, hand the value back; fromNormalized
 * clamps it to 0..1 first. The groupXIndex helpers map a 1-based group number to its parameter
 * index.
 */
#include "patch/presets/parameter_table.h"

#include "patch/common/round_to_nearest.h"

#include <cmath>

namespace patchrt {
namespace params {
namespace {

const char* const kOffOn[] = {"Off", "On"};
const char* const kBars[] = {"16", "8", "4", "2", "1"};
const char* const kQuantizeNames[] = {"Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off"};

constexpr Row unitRow(const char* name, double initial)
{
    return {name, 0, 1, initial, 0, nullptr, 1, "", Kind::UnitContinuous};
}
constexpr Row toggleRow(const char* name, double initial)
{
    // Two steps make constrain round a toggle to 0 or 1.
    return {name, 0, 1, initial, 2, nullptr, 1, "", Kind::OnOff};
}
constexpr Row gainRow(const char* name)
{
    // Gain rows carry 0.3 where the other rows carry 1, the same factor the Gain conversions below
    // use as an exponent.
    return {name, -72, 6, 0, 0, nullptr, 0.3, "dB", Kind::Gain};
}
constexpr Row pitchRow(const char* name)
{
    return {name, -12, 12, 0, 0, nullptr, 1, "", Kind::Pitch};
}
constexpr Row filterRow(const char* name)
{
    return {name, -100, 100, 0, 0, nullptr, 1, "", Kind::Filter};
}

// Indexed by parameter index, so the order here must match the index constants that groupGainIndex
// and its siblings return.
const Row kRows[kCount] = {
    unitRow("Fader", 0),
    {"Looper Enable", 0, 1, 0, 2, kOffOn, 1, "", Kind::OnOff},
    {"Looper Bars", 0, 4, 4, 5, kBars, 1, "", Kind::LooperBars},
    unitRow("Spread", 1),
    {"Skew", -1, 1, 0, 0, nullptr, 1, "", Kind::Bipolar},
    {"Quantize", 0, 7, 3, 8, kQuantizeNames, 1, "", Kind::Quantize},
    toggleRow("Invert Skew", 0),
    toggleRow("Trig A Right", 1),
    toggleRow("Trig B Right", 1),
    toggleRow("Trig C Right", 1),
    toggleRow("Trig D Right", 1),
    toggleRow("Trig E Right", 1),
    toggleRow("Trig F Right", 1),
    toggleRow("Trig G Right", 1),
    toggleRow("Trig H Right", 1),
    toggleRow("Trig A Left", 1),
    toggleRow("Trig B Left", 1),
    toggleRow("Trig C Left", 1),
    toggleRow("Trig D Left", 1),
    toggleRow("Trig E Left", 1),
    toggleRow("Trig F Left", 1),
    toggleRow("Trig G Left", 1),
    toggleRow("Trig H Left", 1),
    unitRow("Shaker", 1),
    toggleRow("Shake Right", 1),
    toggleRow("Shake Left", 1),
    {"Base Note", 0, 100, 36, 101, nullptr, 1, "", Kind::BaseNote},
    gainRow("Global Gain"),
    {"Global Pan", -1, 1, 0, 0, nullptr, 1, "", Kind::Bipolar},
    gainRow("Group1 Gain"),
    gainRow("Group2 Gain"),
    pitchRow("Group1 Pitch"),
    filterRow("Group1 Filter"),
    pitchRow("Global Pitch"),
    pitchRow("Group2 Pitch"),
    filterRow("Group2 Filter"),
    gainRow("Group3 Gain"),
    gainRow("Group4 Gain"),
    pitchRow("Group3 Pitch"),
    filterRow("Group3 Filter"),
    pitchRow("Group4 Pitch"),
    filterRow("Group4 Filter"),
    gainRow("Group5 Gain"),
    gainRow("Group6 Gain"),
    pitchRow("Group5 Pitch"),
    filterRow("Group5 Filter"),
    pitchRow("Group6 Pitch"),
    filterRow("Group6 Filter"),
    gainRow("Group7 Gain"),
    gainRow("Group8 Gain"),
    pitchRow("Group7 Pitch"),
    filterRow("Group7 Filter"),
    pitchRow("Group8 Pitch"),
    filterRow("Group8 Filter"),
};

// One step of the quantize list in normalised terms; the exact double matters, since the
// from-normalised result depends on it (5/7 comes back as 4.999999999999999).
constexpr double kQuantizeStep = 0.14285714285714285;

// max(lo, .) then min(hi, .); a NaN lands on lo.
double clamp(double v, double lo, double hi)
{
    if (!(v > lo))
        v = lo;
    if (hi < v)
        v = hi;
    return v;
}

} // namespace

const Row* row(std::int64_t index)
{
    // A negative index casts to a huge unsigned value, so one comparison rejects it along with
    // every index from kCount up.
    return static_cast<std::uint64_t>(index) < static_cast<std::uint64_t>(kCount) ? &kRows[index] : nullptr;
}

std::int64_t groupGainIndex(int group)
{
    static const std::int64_t kGains[8] = {kGroup1Gain, kGroup2Gain, kGroup3Gain, kGroup4Gain,
                                           kGroup5Gain, kGroup6Gain, kGroup7Gain, kGroup8Gain};
    // Groups are numbered from 1: group 1 reads entry 0.
    return kGains[group - 1];
}

std::int64_t groupPitchIndex(int group)
{
    static const std::int64_t kPitches[8] = {kGroup1Pitch, kGroup2Pitch, kGroup3Pitch, kGroup4Pitch,
                                             kGroup5Pitch, kGroup6Pitch, kGroup7Pitch, kGroup8Pitch};
    return kPitches[group - 1];
}

std::int64_t groupFilterIndex(int group)
{
    static const std::int64_t kFilters[8] = {kGroup1Filter, kGroup2Filter, kGroup3Filter, kGroup4Filter,
                                             kGroup5Filter, kGroup6Filter, kGroup7Filter, kGroup8Filter};
    return kFilters[group - 1];
}

double constrain(std::int64_t index, double value)
{
    const Row* r = row(index);
    if (!r)
        return value;
    // Continuous rows (0 steps) clamp to their own range. Stepped rows clamp to 0..maximum and
    // round, so Looper Bars 2.6 becomes 3 and Base Note 120 becomes 100; every stepped row here
    // starts at 0.
    if (r->steps == 0)
        return clamp(value, r->minimum, r->maximum);
    return roundToNearest(clamp(value, 0, r->maximum));
}

double toNormalized(std::int64_t index, double value)
{
    const Row* r = row(index);
    if (!r)
        return value;
    // NaN is taken as the row's minimum before converting.
    const double v = std::isnan(value) ? r->minimum : value;
    switch (r->kind) {
    case Kind::UnitContinuous:
        return clamp(v, 0, 1);
    case Kind::OnOff:
        return roundToNearest(clamp(v, 0, 1));
    case Kind::LooperBars:
        // Equals round(v) x 0.25: 2.6 rounds to 3 and gives 0.75.
        return roundToNearest(clamp(v, 0, 4) * 0.25 * 4) * 0.25;
    case Kind::Quantize:
        // Snaps to a multiple of the step: 5 gives 5/7, the fifth multiple.
        return roundToNearest((clamp(v, 0, 7) / 7) / kQuantizeStep) * kQuantizeStep;
    case Kind::BaseNote:
        return roundToNearest((clamp(v, 0, 100) / 100) / 0.01) * 0.01;
    case Kind::Bipolar:
        // Values below -1 give 0, and 0 gives 0.5.
        return v < -1 ? 0 : (std::fmin(v, 1) + 1) * 0.5;
    case Kind::Gain:
        // Inverts a 0.3 power curve over -72..6 dB: 6 gives 1, 0 dB gives about 0.77, and -72
        // gives log(0), which exp turns into 0.
        return std::exp(std::log((clamp(v, -72, 6) + 72) / 78) / 0.3);
    case Kind::Pitch:
        return v < -12 ? 0 : (std::fmin(v, 12) + 12) / 24;
    case Kind::Filter:
        return v < -100 ? 0 : (std::fmin(v, 100) + 100) / 200;
    }
    return v;
}

double fromNormalized(std::int64_t index, double normalized)
{
    // Clamped first, so NaN comes back as 0 and out-of-range input as 0 or 1, also for an unknown
    // index.
    const double n = clamp(normalized, 0, 1);
    const Row* r = row(index);
    if (!r)
        return n;
    switch (r->kind) {
    case Kind::UnitContinuous:
        return n;
    case Kind::OnOff:
        return roundToNearest(n);
    case Kind::LooperBars:
        // Reduces to round(n x 4): 0.75 gives 3.
        return roundToNearest(n * 4) * 0.25 * 4;
    case Kind::Quantize:
        return roundToNearest(n / kQuantizeStep) * kQuantizeStep * 7;
    case Kind::BaseNote:
        return roundToNearest(n / 0.01) * 0.01 * 100;
    case Kind::Bipolar:
        return n * 2 - 1;
    case Kind::Gain:
        // Spreads n^0.3 over 78 dB from -72: 0 gives -72 and 1 gives 6.
        return std::exp(std::log(n) * 0.3) * 78 - 72;
    case Kind::Pitch:
        return n * 24 - 12;
    case Kind::Filter:
        return n * 200 - 100;
    }
    return n;
}

} // namespace params
} // namespace patchrt
