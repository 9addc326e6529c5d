#include "processor/kits/kit_sample_values.h"

#include "patch/parameter_table.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every group value outside 1 .. 8 means "no voice"; 0 and 9 keep that meaning for the values
// beyond them while keeping the number small.
constexpr double kLowestGroup = 0.0;
constexpr double kHighestGroup = 9.0;

float finiteWithin (double value, double lowest, double highest)
{
    if (! std::isfinite (value))
        return 0.0f;
    return static_cast<float> (std::clamp (value, lowest, highest));
}
} // namespace

KitSampleValues KitSampleValues::fromFile (double group, double gain, double pan, double pitch)
{
    // A kit offset spans what the patch's own group gain and pitch controls span, so a kit can
    // never push a voice further than a player could with the controls.
    const auto& gainRange = *patchrt::params::row (patchrt::params::kGroup1Gain);
    const auto& panRange = *patchrt::params::row (patchrt::params::kGlobalPan);
    const auto& pitchRange = *patchrt::params::row (patchrt::params::kGroup1Pitch);

    KitSampleValues values;
    values.group = finiteWithin (group, kLowestGroup, kHighestGroup);
    values.gain = finiteWithin (gain, gainRange.minimum, gainRange.maximum);
    values.pan = finiteWithin (pan, panRange.minimum, panRange.maximum);
    values.pitch = finiteWithin (pitch, pitchRange.minimum, pitchRange.maximum);
    return values;
}
