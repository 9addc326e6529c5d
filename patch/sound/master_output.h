#pragma once

#include <cstddef>

#include "patch/sound/level_meter.h"
#include "patch/sound/ramp_line.h"

namespace patchrt {

// The main patcher's end of the signal chain: the two master gain ramps, the nine level meters
// and the "GroupRms" levels.
class MasterOutput {
public:
    // Meters in block order: groups 1 to 6, master, groups 7 and 8.
    static constexpr int kMeterCount = 9;
    static constexpr int kMasterMeter = 6;

    MasterOutput();

    void initialize();
    void prepare(double sampleRate);

    void setMasterGainLeft(double v, double blockStart, double offset, double sampleRate);
    void setMasterGainRight(double v, double blockStart, double offset, double sampleRate);

    // Renders the two ramps for a block; the flags tell which ramp finished its last segment.
    void renderRamps(double* left, double* right, std::size_t n, double blockStart, bool& leftFinished,
                     bool& rightFinished);

    // Index of a meter's item in the "GroupRms" list (groups 1 to 8, then the master).
    static int groupRmsIndex(int meter);

    // Applies a meter report; returns the meter's new level, now also in groupRms.
    double applyReport(int meter, double value);

    RampLine leftRamp;
    RampLine rightRamp;
    LevelMeter meters[kMeterCount];
    double groupRms[kMeterCount] = {};
};

} // namespace patchrt
