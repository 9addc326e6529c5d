#include "processor/kits/kit_sample_values.h"

#include <cmath>
#include <limits>

namespace {
// The patch's lists carry floats: a value beyond a float's range becomes the infinity of its
// sign, as the conversion rounds it, without converting out of range.
float asFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < std::numeric_limits<float>::lowest())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
} // namespace

KitSampleValues KitSampleValues::fromFile(double group, double gain, double pan, double pitch)
{
    // The values go to the patch as the kit states them: the patch bounds each list on arrival,
    // to ranges wider than a player's controls (a kit may pitch a sample down two octaves).
    KitSampleValues values;
    values.group = asFloat(group);
    values.gain = asFloat(gain);
    values.pan = asFloat(pan);
    values.pitch = asFloat(pitch);
    return values;
}
