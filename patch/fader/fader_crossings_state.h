#pragma once

#include "runtime/lists/listbase.h"
#include "runtime/core/types.h"

namespace patchrt {

// Fader crossings, shakes and lane firing (mainpatch_fader_crossings.cpp).
struct FaderCrossingsState {
    // The lists below are refilled in place; their room is made with the patch.
    FaderCrossingsState()
    {
        rightMask.reserve(8);
        leftMask.reserve(8);
        noteSlot.reserve(1);
        voiceTrigger.reserve(5);
    }

    number laneCount = 8;
    number lastPosition = 0;
    list rightMask; // lanes A .. H, empty until the first toggle setter runs
    list leftMask;
    number rightToggles[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    number leftToggles[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    number countAKey = 0;
    number countBKey = 15;
    number countA = 0;
    number countB = 0;
    number shakerPair = 0;
    number shakeThreshold = 0.01;
    number shakeRightEnable = 1;
    number shakeLeftEnable = 1;
    number lastExtreme = -1;
    number shakeDirection = 0;
    number shakerLaneBase = 16;
    // Fields of the last voice trigger.
    number lastSlot = 0;
    number lastGainOffset = 0;
    number lastPan = 0;
    number lastPitchOffset = 0;
    number lastVelocity = 0;
    // Reused for the note and the voice trigger, so a release allocates nothing of its own.
    list noteSlot;
    list voiceTrigger;
};

} // namespace patchrt
