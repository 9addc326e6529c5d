#pragma once

#include <cstddef>

#include "patch/level_meter.h"
#include "patch/ramp_line.h"

namespace patchrt {

// The main patcher's end of the signal chain: the global pan law, the two master gain ramps,
// the nine level meters and the "GroupRms" levels.
class MasterOutput {
public:
    // Meters in block order: groups 1 to 6, master, groups 7 and 8.
    static constexpr int kMeterCount = 9;
    static constexpr int kMasterMeter = 6;

    MasterOutput();

    void initialize();
    void prepare(double sampleRate);

    // "Global Pan" (-1..1): pan position (p + 1) x 0.5, then the right target, then the left.
    void setGlobalPan(double pan, double blockStart, double offset, double sampleRate);
    // The master gain stage's result: stores the master gain and aims both ramps with the
    // stored pan position, right first.
    void setMasterGain(double gain, double blockStart, double offset, double sampleRate);
    void setMasterGainLeft(double v, double blockStart, double offset, double sampleRate);
    void setMasterGainRight(double v, double blockStart, double offset, double sampleRate);

    // Renders the two ramps for a block; the flags tell which ramp finished its last segment.
    void renderRamps(double* left, double* right, std::size_t n, double blockStart,
                     bool& leftFinished, bool& rightFinished);

    // Index of a meter's item in the "GroupRms" list (groups 1 to 8, then the master).
    static int groupRmsIndex(int meter);

    // Applies a meter report; returns the meter's new level, now also in groupRms.
    double applyReport(int meter, double value);

    double panOffset = 1;
    double panFactor = 0.5;
    double panPosition = 0;
    double masterGain = 0;
    RampLine leftRamp;
    RampLine rightRamp;
    LevelMeter meters[kMeterCount];
    double groupRms[kMeterCount] = {};
};

} // namespace patchrt
