/*
 * Turns the Spread control into an edge distance and lays out one row of trigger points: even
 * steps over 0..1, optionally bent by a power curve, then squeezed into [spread, 1 - spread].
 */
#include "patch/fader/trig_points.h"

#include <cmath>

namespace patchrt {

double spreadFromParameter(double value)
{
    return 0.25 + value * (0.01 - 0.25);
}

namespace {

// A power that overflows or is undefined must not put a point off the travel.
double finitePower(double base, double exponent)
{
    const double p = std::pow(base, exponent);
    return std::isfinite(p) ? p : 0;
}

} // namespace

listbase<double> trigPointsFromSpread(double laneCount, double spread, double skew)
{
    listbase<double> points;
    fillTrigPoints(points, laneCount, spread, skew);
    return points;
}

void fillTrigPoints(listbase<double>& points, double laneCount, double spread, double skew)
{
    points.length = 0;
    const double gaps = laneCount - 1;
    // One lane has no gap, so its only point sits at spread; 8 lanes at spread 0.01 give 0.01,
    // 0.15, ... 0.99.
    const double step = gaps == 0 ? 0 : 1 / gaps;
    for (double g = 0; g < laneCount; g += 1) {
        double t = g * step;
        if (skew > 0)
            t = 1 - finitePower(std::fabs(t - 1), skew + 1);
        else if (skew < 0)
            t = finitePower(t, 1 - skew);
        points.push((1 - 2 * spread) * t + spread);
    }
}

} // namespace patchrt
