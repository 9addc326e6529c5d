/*
 * Looks up the allowed range of each kit list by its message tag, and stores copies of kit lists
 * with each value forced into that range.
 */
#include "patch/sound/kit_list_bounds.h"

#include <cmath>
#include <limits>

namespace patchrt {

namespace {

constexpr double kAnyNumber = std::numeric_limits<double>::max();

} // namespace

bool kitValueRangeOf(MessageTag tag, KitValueRange& range)
{
    switch (tag) {
    case messageTagHash("Kit Gains"):
        range = {-144, 24};
        return true;
    case messageTagHash("Kit Pans"):
        range = {-1, 1};
        return true;
    case messageTagHash("Kit Pitches"):
        range = {-48, 48};
        return true;
    case messageTagHash("Kit Groups"):
        // For groups, plus and minus the largest double leave finite values alone, so only NaNs
        // and infinities change.
        range = {-kAnyNumber, kAnyNumber};
        return true;
    default:
        return false;
    }
}

void storeBoundedKitList(list& target, const list& source, const KitValueRange& range)
{
    target = source;
    for (std::uint64_t i = 0; i < target.length; ++i) {
        double& value = target.values[i];
        // NaN is tested first because both range comparisons are false for it, so a NaN would
        // otherwise be stored unchanged.
        if (std::isnan(value))
            value = 0;
        else if (value < range.low)
            value = range.low;
        else if (value > range.high)
            value = range.high;
    }
}

} // namespace patchrt
