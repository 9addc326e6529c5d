#include "patch/common/time_step.h"

#include "patch/common/round_to_nearest.h"

namespace patchrt {

SampleIndex sampleOffsetAt(MillisecondTime time, MillisecondTime engineTime, number sampleRate, Index blockSize)
{
    // Every block's own time step lands here: the block's start is offset 0 whatever the block.
    if (time == engineTime)
        return 0;
    const double offset = roundToNearest((time - engineTime) * sampleRate * 0.001);
    const auto last = static_cast<SampleIndex>(blockSize) - 1;
    // Held in floating point first: an offset far beyond the block (or not a number) must not
    // be converted to an integer it does not fit.
    if (offset >= static_cast<double>(last + 1))
        return last < 0 ? 0 : last;
    if (!(offset >= 0))
        return 0;
    return static_cast<SampleIndex>(offset);
}

} // namespace patchrt
