#include "patch/main/mainpatch.h"

#include "patch/fader/trig_points.h"

#include "runtime/events/message_tag.h"

#include <algorithm>

namespace patchrt {

// Trigger-point rows: the setters of Spread, Skew and Invert Skew, the refresh inport and the
// patch's start-up list. Each setter has already taken the common setter steps.

namespace {

constexpr MessageTag kLeftTrigPoints = messageTagHash("Left Trig Points");
constexpr MessageTag kRightTrigPoints = messageTagHash("Right Trig Points");

// The patch's start-up list: the number of lanes per row.
constexpr number kStartupLaneCount = 8;

// Recomputes both rows with spread s and sends them, the left one first: the editor draws
// whatever arrives, and the crossing detector reads the stored rows.
void updateTrigPoints(mainpatch& patch, number s)
{
    TrigPointsState& rows = patch.trigPoints;
    rows.spread = s;
    fillTrigPoints(rows.leftPoints, rows.laneCount, s, rows.invertFlag != 0 ? -rows.skew : rows.skew);
    patch.engine()->sendListMessage(kLeftTrigPoints, 0, rows.leftPoints, patch.currentTime());
    fillTrigPoints(rows.rightPoints, rows.laneCount, s, rows.skew);
    patch.engine()->sendListMessage(kRightTrigPoints, 0, rows.rightPoints, patch.currentTime());
}

} // namespace

void mainpatch::spreadChanged(number v)
{
    updateTrigPoints(*this, spreadFromParameter(v));
}

void mainpatch::skewChanged(number v)
{
    trigPoints.skew = v;
    updateTrigPoints(*this, trigPoints.spread);
}

void mainpatch::invertSkewChanged(number v)
{
    trigPoints.invertFlag = v;
    updateTrigPoints(*this, trigPoints.spread);
}

void mainpatch::refreshTrigPoints()
{
    updateTrigPoints(*this, trigPoints.spread);
}

void mainpatch::fireStartupList()
{
    const number v = kStartupLaneCount;
    const number lanes = std::max(1.0, v);
    trigPoints.laneCount = lanes;
    crossings.laneCount = lanes;
    crossings.countBKey = 2 * v - 1;
    crossings.shakerLaneBase = 2 * lanes;
}

} // namespace patchrt
