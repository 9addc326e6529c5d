#pragma once

// The yardstick for the patch's block routine: the same arithmetic written as one plain loop per
// group, with nothing the patch could not also do. Each sounding group reads its stereo sample
// with the four-frame cubic read, applies its left and right gain, runs a lowpass and then a
// highpass state-variable section (64-bit) on both channels and adds into the mix; the nine meters
// take the block peak of their mono mix; the master gain scales the sum into 32-bit outputs.
// Samples loop so that a group sounds for as long as it is run.

#include "patch/sound/state_variable_filter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tromvelix_bench {

struct ReferenceGroup {
    const float* samples = nullptr; // interleaved stereo frames
    std::uint64_t frames = 0;
    double step = 1; // read-index step per output sample
    double gainLeft = 0, gainRight = 0;
    patchrt::SvfCoefficients lowpass{}, highpass{};
};

class ReferenceLoop {
public:
    ReferenceLoop(std::vector<ReferenceGroup> groups, double masterLeft, double masterRight, std::size_t maxBlock);

    void process(float* left, float* right, std::size_t n);

    // Keeps the results observable to the optimiser.
    double peakSum() const;

private:
    struct Running {
        ReferenceGroup g;
        double readIndex = 0;
        patchrt::SvfState lowpassState[2], highpassState[2];
        double meterPeak = 0;
    };
    std::vector<Running> groups_;
    double masterLeft_, masterRight_;
    std::vector<double> sumLeft_, sumRight_;
    double masterPeak_ = 0;
};

} // namespace tromvelix_bench
