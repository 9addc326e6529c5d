#pragma once

#include <cstdint>

namespace patchrt {

// What the sample player needs of a kit buffer: interleaved 32-bit float frames.
struct SampleView {
    const float* samples = nullptr;
    std::uint64_t frames = 0;
    std::uint64_t channels = 0;
    double sampleRate = 44100;
};

} // namespace patchrt
