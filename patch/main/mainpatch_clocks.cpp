/*
 * Handles the clock events this patch scheduled for itself: after taking the event's time, each
 * clock id picks one handler, the ramp-done clocks are consumed with no action, and any other id
 * is matched against the meter report clocks or dropped.
 */
#include "patch/main/mainpatch.h"

#include "patch/common/clock_ids.h"

namespace patchrt {

// Clock events come back to the object that scheduled them and are never forwarded.
void mainpatch::processClockEvent(MillisecondTime time, ClockIndex index, bool, ParameterValue value)
{
    setCurrentTime(time);
    switch (index) {
    case clockid::kStartup:
        fireStartupList();
        return;
    case clockid::kNoteOff:
        endNote(value);
        return;
    case clockid::kFaderIdle:
        faderIdle();
        return;
    case clockid::kLooperSnapshot:
        numberBoxInput(kSnapshotBox, value);
        return;
    case clockid::kMasterRampLeftDone:
    case clockid::kMasterRampRightDone:
    case clockid::kDisplayRampDone:
        return;
    default:
        for (int meter = 0; meter < clockid::kMeterCount; ++meter) {
            if (index == clockid::kMeterReport[meter]) {
                meterReport(meter, value);
                return;
            }
        }
        return;
    }
}

} // namespace patchrt
