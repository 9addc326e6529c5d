#pragma once

#include "runtime/listbase.h"

// Turns fader positions into sample firings: lanes whose trigger point the fader passed, the
// count samples tied to the outermost lanes, and shakes when the fader turns back. Every firing
// is a pair [slot, velocity] naming one of the 28 kit sample slots.

namespace patchrt {

// Where firings go: the trigger quantizer's input.
class TriggerSink {
public:
    virtual void sendToQuantizer(double slot, double velocity) = 0;

protected:
    ~TriggerSink() = default;
};

class FaderTriggers {
public:
    static constexpr int kLanes = 8;

    explicit FaderTriggers(TriggerSink& sink) : sink_(sink) {}

    // The patch's start-up list: v lanes per row (8); sets the lane count, the lane that steps
    // count B and the first shaker slot.
    void applyStartupList(double v);

    // A lane toggle of the right (rising) or left (falling) row; rebuilds that row's mask.
    void setToggle(bool rightRow, int lane, double value);

    // "Shaker" (0..1): how far the fader must turn back to count as a shake (1 gives 0.01).
    void setShaker(double value);
    void setShakeRight(double value) { shakeRightEnable_ = value; }
    void setShakeLeft(double value) { shakeLeftEnable_ = value; }

    // Fires every enabled lane whose point lies between the last position and x, in the order
    // the fader passes them, then remembers x.
    void detectTrigCrossings(double x, listbase<double>& rightPoints, listbase<double>& leftPoints);

    // Hands a lane's firing to the quantizer, then lets the outermost lanes step their counts.
    void fireLane(double lane, double velocity);

    // Fires a shaker sample when the fader turns back by more than the threshold.
    void shakeStep(double x);

    double laneCount() const { return laneCount_; }
    double lastPosition() const { return lastPosition_; }
    double shakeThreshold() const { return shakeThreshold_; }
    double shakerPair() const { return shakerPair_; }

private:
    static double stepCount(double& count);
    void rebuildMask(bool rightRow);

    TriggerSink& sink_;

    double laneCount_ = 8;
    double lastPosition_ = 0;
    double rightToggles_[kLanes] = {1, 1, 1, 1, 1, 1, 1, 1};
    double leftToggles_[kLanes] = {1, 1, 1, 1, 1, 1, 1, 1};
    listbase<double> rightMask_;  // empty until the first toggle setter runs: nothing fires
    listbase<double> leftMask_;

    double countAKey_ = 0;    // lane A of the left row
    double countBKey_ = 15;   // lane H of the right row
    double countA_ = 0;
    double countB_ = 0;
    double shakerPair_ = 0;   // 1 after lane H of the right row, 0 after lane A of the left row

    double shakeThreshold_ = 0.01;
    double shakeRightEnable_ = 1;
    double shakeLeftEnable_ = 1;
    double lastExtreme_ = -1;  // none yet
    double shakeDirection_ = 0;
    double shakerLaneBase_ = 16;
};

}  // namespace patchrt
