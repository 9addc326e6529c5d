#pragma once

#include "runtime/lists/listbase.h"

// Placement of the two rows of trigger points along the fader's travel. The right row fires
// while the fader rises, the left row while it falls; index 0 of each row is lane A.

namespace patchrt {

// "Spread" (0..1) as the distance of the outermost points from the ends of the travel:
// 1 gives 0.01, 0 gives 0.25. The map is linear and deliberately not clamped.
double spreadFromParameter(double value);

// One row of `laneCount` points running from `spread` to 1 - `spread`; a positive skew crowds
// them towards the top of the travel, a negative one towards the bottom. The fill form writes
// the row over `points` in place, allocating only when the list has too little room.
void fillTrigPoints(listbase<double>& points, double laneCount, double spread, double skew);
listbase<double> trigPointsFromSpread(double laneCount, double spread, double skew);

} // namespace patchrt
