/*
 * Keeps per-group state in Running between calls, so successive blocks continue one sample stream.
 * process clears the two 64-bit mix buffers for n frames. Each group then reads, gains, filters
 * and sums its block. A last pass applies the master gains and narrows to float.
 */
#include "tests/benchmarks/reference_loop.h"

#include <algorithm>
#include <cmath>

namespace tromvelix_bench {

ReferenceLoop::ReferenceLoop(std::vector<ReferenceGroup> groups, double masterLeft, double masterRight,
                             std::size_t maxBlock)
    : masterLeft_(masterLeft),
      masterRight_(masterRight),
      sumLeft_(maxBlock),
      sumRight_(maxBlock)
{
    for (const ReferenceGroup& g : groups) {
        Running r;
        r.g = g;
        groups_.push_back(r);
    }
}

void ReferenceLoop::process(float* left, float* right, std::size_t n)
{
    // Only the first n entries are cleared and used; n must not exceed the maxBlock given to the
    // constructor.
    std::fill(sumLeft_.begin(), sumLeft_.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    std::fill(sumRight_.begin(), sumRight_.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    for (Running& r : groups_) {
        const ReferenceGroup& g = r.g;
        const std::uint64_t length = g.frames;
        const double lengthD = static_cast<double>(length);
        const patchrt::SvfCoefficients& a = g.lowpass;
        const patchrt::SvfCoefficients& h = g.highpass;
        for (std::size_t k = 0; k < n; ++k) {
            // Four-frame cubic read between frames i + 1 and i + 2, indices wrapping at the end.
            const double index = r.readIndex;
            const std::uint64_t i = static_cast<std::uint64_t>(index);
            const double x = index - static_cast<double>(i);
            // At x = 0 the weights are (0, 1, 0, 0), giving frame i + 1 exactly. At x = 0.5 they
            // are (-0.0625, 0.5625, 0.5625, -0.0625), summing to 1.
            const double w0 = -0.1666667 * x * (1 - x) * (2 - x);
            const double w1 = 0.5 * (x + 1) * (1 - x) * (2 - x);
            const double w2 = 0.5 * (x + 1) * x * (2 - x);
            const double w3 = -0.1666667 * (x + 1) * x * (1 - x);
            std::uint64_t f[4] = {i, i + 1, i + 2, i + 3};
            // Wrapping only near the end: with length 100 and i = 98 the frames become 98, 99, 0,
            // 1.
            if (i + 3 >= length)
                for (auto& v : f)
                    v %= length;
            double s[2];
            for (int c = 0; c < 2; ++c)
                s[c] = w0 * static_cast<double>(g.samples[2 * f[0] + c]) +
                       w1 * static_cast<double>(g.samples[2 * f[1] + c]) +
                       w2 * static_cast<double>(g.samples[2 * f[2] + c]) +
                       w3 * static_cast<double>(g.samples[2 * f[3] + c]);
            r.readIndex = index + g.step;
            // One subtraction wraps the index: length 100, index 99.7, step 0.5 gives 100.2, then
            // 0.2.
            if (r.readIndex >= lengthD)
                r.readIndex -= lengthD;

            const double gains[2] = {g.gainLeft, g.gainRight};
            double y[2];
            for (int c = 0; c < 2; ++c) {
                const double in = s[c] * gains[c];
                patchrt::SvfState& l = r.lowpassState[c];
                const double lv = in - l.s2;
                const double lo = (l.s2 + a[0] * l.s1) + a[2] * lv;
                const double l1 = a[3] * l.s1 + a[4] * lv;
                const double l2 = (l.s2 + a[4] * l.s1) + a[5] * lv;
                l.s1 = l1;
                l.s2 = l2;
                patchrt::SvfState& p = r.highpassState[c];
                // The lowpass output feeds the highpass, so the two sections run in series on each
                // channel.
                const double hv = lo - p.s2;
                const double hi = h[0] * p.s1 + h[2] * hv;
                const double p1 = h[3] * p.s1 + h[4] * hv;
                const double p2 = (p.s2 + h[4] * p.s1) + h[5] * hv;
                p.s1 = p1;
                p.s2 = p2;
                y[c] = hi;
            }
            sumLeft_[k] += y[0];
            sumRight_[k] += y[1];
            // The mono mix is the channel average: 0.4 and -0.2 give 0.1. The peak is never reset,
            // so it spans every block processed.
            r.meterPeak = std::max(r.meterPeak, std::fabs(y[0] + (y[1] - y[0]) * 0.5));
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double l = sumLeft_[k] * masterLeft_;
        const double r = sumRight_[k] * masterRight_;
        masterPeak_ = std::max(masterPeak_, std::fabs(l + (r - l) * 0.5));
        // Samples are narrowed to float only after the master gain, so the mix itself stays in
        // 64-bit.
        left[k] = static_cast<float>(l);
        right[k] = static_cast<float>(r);
    }
}

double ReferenceLoop::peakSum() const
{
    // The master peak plus every group's meter peak.
    double sum = masterPeak_;
    for (const Running& r : groups_)
        sum += r.meterPeak;
    return sum;
}

} // namespace tromvelix_bench
