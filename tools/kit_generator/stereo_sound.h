#pragma once

#include <cstddef>
#include <vector>

namespace kitgen {
constexpr double sampleRate = 48000.0;

// One synthesised sample: two channels of equal length, full-scale floats, at sampleRate.
struct StereoSound {
    std::vector<float> left;
    std::vector<float> right;

    StereoSound() = default;
    explicit StereoSound(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    std::size_t frames() const { return left.size(); }
};

inline std::size_t framesFor(double seconds)
{
    return static_cast<std::size_t>(seconds * sampleRate + 0.5);
}
} // namespace kitgen
