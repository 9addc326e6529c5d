#pragma once

#include <cstddef>
#include <cstdint>

#include "patch/sample_view.h"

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
    void armStart(std::int64_t sampleOffset) {
        startCountdown = sampleOffset + 1;
        startPending = true;
    }

    // Renders n samples of both channels and the normalised play position (0..1). A buffer of
    // fewer than two frames gives silence and leaves the countdown and, while playing, the
    // position signal untouched.
    void play(const SampleView& view, double sampleRate, double* channel0, double* channel1,
              double* position, std::size_t n);
};

} // namespace patchrt
