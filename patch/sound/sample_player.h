#pragma once

#include <cstddef>
#include <cstdint>

#include "patch/sound/cubic_interpolation.h"
#include "patch/sound/sample_view.h"

namespace patchrt {

// One-shot player over a kit buffer: plays the whole buffer once from frame 0, starting when an
// armed countdown runs out, at `rate` relative to the buffer's own sample rate.
struct SamplePlayer {
    double readIndex = 0;
    bool playing = false;
    std::int64_t startCountdown = 0;
    bool startPending = false;
    double rate = 1;

    // Arms a start at the given sample offset of the next rendered block.
    void armStart(std::int64_t sampleOffset)
    {
        startCountdown = sampleOffset + 1;
        startPending = true;
    }

    // Renders n samples of both channels and the normalised play position (0..1). A buffer of
    // fewer than two frames gives silence and leaves the countdown and, while playing, the
    // position signal untouched.
    void play(const SampleView& view, double sampleRate, double* channel0, double* channel1, double* position,
              std::size_t n);

    // Frames per output sample: rate x the buffer's rate / the sample rate; 0 when that is not
    // finite (a buffer reporting no usable rate), which holds the player as rate 0 does.
    double stepFor(const SampleView& view, double sampleRate) const;

    // Plays straight on (playing, nothing armed, a step other than 0, a view of two frames or
    // more) from `index` over samples k..n-1 until the block or the sample ends, handing
    // sink(sample, channel 0, channel 1, position) every sample. Returns the first sample not
    // played; `index` has moved on.
    template <class Sink>
    static std::size_t playSteady(const SampleView& view, double step, double& index, std::size_t k, std::size_t n,
                                  Sink&& sink);
};

template <class Sink>
std::size_t SamplePlayer::playSteady(const SampleView& view, double step, double& index, std::size_t k, std::size_t n,
                                     Sink&& sink)
{
    const double lengthD = static_cast<double>(view.frames);
    const std::uint64_t used = view.channels < 2 ? view.channels : 2;
    const std::uint64_t stride = view.channels;
    const float* const samples = view.samples;
    if (step == 1.0) {
        for (; k < n && index < lengthD && index >= 0; ++k) {
            const std::uint64_t f = static_cast<std::uint64_t>(index);
            const double s0 = static_cast<double>(samples[f * stride]);
            const double s1 = used > 1 ? static_cast<double>(samples[f * stride + 1]) : 0.0;
            sink(k, s0, s1, index / lengthD);
            index += step;
        }
    } else {
        for (; k < n && index < lengthD && index >= 0; ++k) {
            double frame[2] = {0, 0};
            interpolateCubicChannels(view, used, index, frame);
            sink(k, frame[0], frame[1], index / lengthD);
            index += step;
        }
    }
    return k;
}

} // namespace patchrt
