/*
 * Holds the master output's left and right gain ramps and one level meter per group output.
 * setMasterGain calls aim the ramps at a block position, and renderRamps renders them each block.
 * Each meter's smoothed report is routed into its groupRms slot.
 */
#include "patch/sound/master_output.h"

namespace patchrt {

namespace {
constexpr double kMasterRampMs = 10;
} // namespace

MasterOutput::MasterOutput() : leftRamp(0, kMasterRampMs), rightRamp(0, kMasterRampMs)
{
}

void MasterOutput::initialize()
{
    leftRamp.reset(0, kMasterRampMs);
    rightRamp.reset(0, kMasterRampMs);
    for (int i = 0; i < kMeterCount; ++i) {
        meters[i] = LevelMeter{};
        groupRms[i] = 0;
    }
}

void MasterOutput::prepare(double sampleRate)
{
    // Sets each meter's report interval from the rate, 50 ms worth of samples: 2205 at 44.1 kHz.
    for (auto& m : meters)
        m.prepare(sampleRate);
}

void MasterOutput::setMasterGainLeft(double v, double blockStart, double offset, double sampleRate)
{
    leftRamp.receiveTarget(v, blockStart, offset, sampleRate);
}

void MasterOutput::setMasterGainRight(double v, double blockStart, double offset, double sampleRate)
{
    rightRamp.receiveTarget(v, blockStart, offset, sampleRate);
}

void MasterOutput::renderRamps(double* left, double* right, std::size_t n, double blockStart, bool& leftFinished,
                               bool& rightFinished)
{
    // Each flag takes the result of its own ramp's render call, so the two channels are reported
    // separately.
    leftFinished = leftRamp.render(left, n, blockStart);
    rightFinished = rightRamp.render(right, n, blockStart);
}

int MasterOutput::groupRmsIndex(int meter)
{
    // Meters 6, 7 and 8 feed groupRms slots 8, 6 and 7, and every other meter keeps its own index.
    static constexpr int kIndex[kMeterCount] = {0, 1, 2, 3, 4, 5, 8, 6, 7};
    return kIndex[meter];
}

double MasterOutput::applyReport(int meter, double value)
{
    const double level = meters[meter].applyReport(value);
    groupRms[groupRmsIndex(meter)] = level;
    return level;
}

} // namespace patchrt
