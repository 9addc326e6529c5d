/*
 * Turns fader motion into lane firings sent to the quantizer: crossings of the two trigger-point
 * rows fire their lanes, two key lanes drive four-step counters whose slots fire too, and quick
 * reversals fire shaker lanes. For 8 lanes: left row 0..7, right row 8..15, shaker 16..19, count
 * slots 20..27.
 */
#include "patch/fader_triggers.h"

#include <algorithm>
#include <cstdint>

namespace patchrt {

namespace {

constexpr double kCountASlots = 20;  // "COUNTA_1" .. "COUNTA_4"
constexpr double kCountBSlots = 24;  // "COUNTB_1" .. "COUNTB_4"

}  // namespace

void FaderTriggers::applyStartupList(double v) {
    laneCount_ = std::max(1.0, v);
    // The top lane of the right row is the B key: 8 gives 15.
    countBKey_ = 2 * v - 1;
    shakerLaneBase_ = 2 * std::max(1.0, v);
}

void FaderTriggers::setToggle(bool rightRow, int lane, double value) {
    if (lane < 0 || lane >= kLanes)
        return;
    (rightRow ? rightToggles_ : leftToggles_)[lane] = value;
    rebuildMask(rightRow);
}

void FaderTriggers::rebuildMask(bool rightRow) {
    listbase<double>& mask = rightRow ? rightMask_ : leftMask_;
    const double* toggles = rightRow ? rightToggles_ : leftToggles_;
    mask.fill(0, kLanes);
    for (int lane = 0; lane < kLanes; ++lane)
        mask[static_cast<std::uint64_t>(lane)] = toggles[lane];
}

void FaderTriggers::setShaker(double value) {
    // Shaker 0 gives the widest threshold 0.99, 1 the narrowest 0.01; 0.5 gives 0.5.
    shakeThreshold_ = std::min(std::max(0.99 + value * (0.01 - 0.99), 0.01), 0.99);
}

void FaderTriggers::detectTrigCrossings(double x, listbase<double>& rightPoints,
                                        listbase<double>& leftPoints) {
    const double p = lastPosition_;
    const double n = laneCount_;
    const auto lanes = static_cast<std::uint64_t>(n);
    if (x > p) {
        for (std::uint64_t i = 0; i < lanes; ++i) {
            if (rightMask_[i] == 0)
                continue;
            const double r = rightPoints[i];
            // A point fires when passed going up, p < r <= x; falling mirrors this and scans from
            // the top lane down, so lanes fire in travel order.
            if (x >= r && r > p)
                fireLane(static_cast<double>(i) + n, 1);
        }
    } else if (x < p) {
        for (std::uint64_t i = lanes; i-- > 0;) {
            if (leftMask_[i] == 0)
                continue;
            const double l = leftPoints[i];
            if (x <= l && l < p)
                fireLane(static_cast<double>(i), 1);
        }
    }
    lastPosition_ = x;
}

// Emits the current count and advances it through 0..3: a B count of 3 fires slot 27 and wraps to
// 0.
double FaderTriggers::stepCount(double& count) {
    const double emitted = count;
    count = count + 1;
    if (count > 3)
        count = 0;
    return emitted;
}

void FaderTriggers::fireLane(double lane, double velocity) {
    sink_.sendToQuantizer(lane, velocity);
    // Each key restarts the other key's counter and sets which shaker pair fires next.
    if (lane == countBKey_) {
        countA_ = 0;
        const double slot = stepCount(countB_) + kCountBSlots;
        sink_.sendToQuantizer(slot, velocity);
        shakerPair_ = 1;
    }
    if (lane == countAKey_) {
        shakerPair_ = 0;
        countB_ = 0;
        const double slot = stepCount(countA_) + kCountASlots;
        sink_.sendToQuantizer(slot, velocity);
    }
}

void FaderTriggers::shakeStep(double x) {
    double& e = lastExtreme_;
    double& d = shakeDirection_;
    const double t = shakeThreshold_;
    // A negative extreme means no sample yet; a reversal needs a move beyond the threshold:
    // threshold 0.1, extreme 0.5 while falling, x = 0.65 turns upwards and fires base + 1, or base
    // + 3 after the B key.
    if (e < 0) {
        e = x;
    } else if (x - e > 0) {
        if (d > 0) {
            e = x;
        } else if (x - e > t) {
            e = x;
            d = 1;
            if (shakeRightEnable_ != 0)
                sink_.sendToQuantizer(shakerLaneBase_ + 1 + 2 * shakerPair_, 1);
        }
    } else {
        if (d < 0) {
            e = x;
        } else if (x - e < -t) {
            e = x;
            d = -1;
            if (shakeLeftEnable_ != 0)
                sink_.sendToQuantizer(shakerLaneBase_ + 2 * shakerPair_, 1);
        }
    }
}

}  // namespace patchrt
