#include "patch/fader/quantizer_grid.h"

#include <algorithm>
#include <cmath>

namespace patchrt {

double safeMod(double a, double b)
{
    if (b == 0)
        return 0;
    if (std::trunc(a) == a && std::trunc(b) == b) {
        // The integer remainder of two whole numbers; fmod gives it exactly and, unlike a cast to
        // a 64-bit integer, stays defined for huge or infinite inputs. Adding 0 drops a negative zero.
        return std::fmod(a, b) + 0.0;
    }
    const double m = std::fabs(b);
    if (m <= a && a < 2 * m)
        return a - m;
    if (-m < a && a < m)
        return a;
    if (-2 * m < a && a <= -m)
        return a + m;
    return (a / m - std::trunc(a / m)) * m;
}

double metroIntervalMs(double tempo, double fraction)
{
    const double beatSeconds = tempo != 0 ? 60 / tempo : 0;
    return std::max(beatSeconds * fraction * 1000, 0.0);
}

double metroDelayMs(double tempo, double intervalMs, double beat, bool fromTick)
{
    double d = tempo * intervalMs * 0.008 / 480; // the interval in beats
    d = d - safeMod(beat, d);
    double delay = tempo != 0 ? d * 60000 / tempo : 0;
    if (fromTick && delay < 0.005)
        delay = delay + intervalMs;
    return delay;
}

} // namespace patchrt
