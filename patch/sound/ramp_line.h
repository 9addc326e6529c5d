#pragma once

#include <array>
#include <cstddef>

namespace patchrt {

// A value that moves to its targets in straight segments, sample by sample. Positions are in
// samples counted from the owner's creation, so a segment keeps its place across blocks.
// Segment storage is fixed: inputs arrive on the audio thread and must not allocate.
class RampLine {
public:
    struct Segment {
        double target = 0;
        double increment = 0;
        double end = 0;
    };

    static constexpr std::size_t kMaxSegments = 32;

    RampLine(double initialValue, double rampTimeMs);

    // Resets to a value with no segments and the given ramp time.
    void reset(double value, double rampTimeMs);

    // A list of targets, each optionally followed by its own ramp time in ms. A single number
    // jumps while the ramp time is 0; otherwise the list ramps from the event's sample
    // (blockStart + offset). Targets beyond the segment storage are dropped.
    void receive(const double* items, std::size_t count, double blockStart, double offset, double sampleRate);
    void receiveTarget(double target, double blockStart, double offset, double sampleRate)
    {
        receive(&target, 1, blockStart, offset, sampleRate);
    }

    // Writes n samples starting at sample position blockStart. Returns true when the last
    // segment ended inside this block (the ramp time is then 0).
    bool render(double* out, std::size_t n, double blockStart);

    double value() const { return value_; }
    double rampTime() const { return rampTimeMs_; }
    std::size_t segmentCount() const { return count_; }
    const Segment& segment(std::size_t i) const { return segments_[head_ + i]; }

private:
    void append(const Segment& s);
    void compact();

    // What every block looks at first, on one cache line ahead of the segment storage.
    double value_;
    double rampTimeMs_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::array<Segment, kMaxSegments> segments_{};
};

} // namespace patchrt
