/*
 * Turns dB into linear gain, pan positions into equal-power channel gains, and low dB levels onto
 * a steeper straight line.
 */
#include "patch/sound/gain_law.h"

#include <cmath>

namespace patchrt {

double dbToGain(double db)
{
    return std::pow(10.0, db * 0.05);
}

double panWindow(double t)
{
    if (t > -1 && t < 1) {
        const double r = 1 - std::fabs(t);
        if (r > 0)
            return std::sqrt(r);
    }
    return 0;
}

double lowLevelCurveDb(double db)
{
    constexpr double inLow = -55, inHigh = -72, outLow = -65, outHigh = -100;
    if (std::isnan(db))
        db = inHigh;
    // The -55..-72 range is stretched onto -65..-100, so -63.5 dB, the midpoint, gives 0.5 x -35 -
    // 65 = -82.5 dB.
    return (db - inLow) / (inHigh - inLow) * (outHigh - outLow) + outLow;
}

} // namespace patchrt
