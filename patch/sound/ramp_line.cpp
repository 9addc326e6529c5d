/*
 * Keeps a queue of straight-line segments in a fixed array, each holding a target, a per-sample
 * increment and an absolute end position in samples. receive cuts the queue at the event's sample
 * and appends the new segments, and render walks the queue sample by sample. head_ marks the first
 * live segment and render advances it. compact shifts the live segments to the front before
 * receive edits or appends, so they are indexed from 0.
 */
#include "patch/sound/ramp_line.h"

#include <algorithm>

namespace patchrt {

RampLine::RampLine(double initialValue, double rampTimeMs) : value_(initialValue), rampTimeMs_(rampTimeMs)
{
}

void RampLine::reset(double value, double rampTimeMs)
{
    value_ = value;
    rampTimeMs_ = rampTimeMs;
    head_ = 0;
    count_ = 0;
}

void RampLine::compact()
{
    if (head_ == 0)
        return;
    for (std::size_t i = 0; i < count_; ++i)
        segments_[i] = segments_[head_ + i];
    head_ = 0;
}

void RampLine::append(const Segment& s)
{
    // Once the 32 slots are full, further segments are dropped without notice.
    compact();
    if (count_ < kMaxSegments)
        segments_[count_++] = s;
}

void RampLine::receive(const double* items, std::size_t count, double blockStart, double offset, double sampleRate)
{
    if (count == 0)
        return;
    // A lone target with ramp time 0 is a jump: every pending segment is discarded.
    if (count == 1 && rampTimeMs_ == 0) {
        head_ = 0;
        count_ = 0;
        value_ = items[0];
        return;
    }

    const double e = blockStart + offset;
    compact();

    // Cut the segment running at e there, with the value it has reached, and drop the rest.
    // A segment ending at E with target T and increment inc stands at T - inc * (E - t) at t.
    for (std::size_t i = 0; i < count_; ++i) {
        Segment& s = segments_[i];
        if (s.end > e) {
            // Example: a segment ending at 100 with target 1 and increment 0.01, cut at e = 60,
            // becomes target 0.6 ending at 60.
            s.target = s.target - s.increment * (s.end - e);
            s.end = e;
            count_ = i + 1;
            break;
        }
    }

    double previous = count_ > 0 ? segments_[count_ - 1].target : value_;
    // A flat hold up to e makes the new ramps start at the event's sample rather than at the block
    // start.
    if (count_ > 0 ? segments_[count_ - 1].end < e : e > blockStart)
        append({previous, 0.0, e});

    double previousEnd = e;
    for (std::size_t i = 0; i < count; i += 2) {
        const double target = items[i];
        const double ramp = i + 1 < count ? items[i + 1] : rampTimeMs_;
        double samples = ramp * sampleRate / 1000.0;
        // Zero, negative or NaN ramp times become one sample, so the increment never divides by
        // zero. For example, 10 ms at 48000 Hz gives 480 samples.
        if (!(samples > 0))
            samples = 1;
        const double end = previousEnd + samples;
        append({target, (target - previous) / samples, end});
        previous = target;
        previousEnd = end;
    }
}

bool RampLine::render(double* out, std::size_t n, double blockStart)
{
    if (count_ == 0) {
        std::fill(out, out + n, value_);
        return false;
    }
    bool finished = false;
    for (std::size_t k = 0; k < n; ++k) {
        while (count_ > 0) {
            const Segment& s = segments_[head_];
            // The front segment still runs at sample k, so the value is emitted and then stepped.
            if (s.end - blockStart - static_cast<double>(k) > 0) {
                out[k] = value_;
                value_ += s.increment;
                goto next;
            }
            value_ = s.target;
            ++head_;
            if (--count_ == 0) {
                head_ = 0;
                // With the queue empty the ramp time falls to 0, so a later single number jumps.
                rampTimeMs_ = 0;
                finished = true;
            }
        }
        out[k] = value_;
    next:;
    }
    return finished;
}

} // namespace patchrt
