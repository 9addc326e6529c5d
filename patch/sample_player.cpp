/*
 * Renders a block of the one-shot player, sample by sample. Each sample first ticks the armed
 * start countdown, then the player outputs silence while held or idle, stops once the read index
 * leaves the buffer, or reads a frame and advances.
 */
#include "patch/sample_player.h"

#include <algorithm>
#include <cmath>

#include "patch/cubic_interpolation.h"

namespace patchrt {

void SamplePlayer::play(const SampleView& view, double sampleRate, double* channel0,
                        double* channel1, double* position, std::size_t n) {
    const std::uint64_t length = view.frames;
    if (length <= 1 || view.samples == nullptr) {
        std::fill(channel0, channel0 + n, 0.0);
        std::fill(channel1, channel1 + n, 0.0);
        if (!playing)
            std::fill(position, position + n, 0.0);
        return;
    }

    const double lengthD = static_cast<double>(length);
    // Frames advanced per output sample. For example, rate 1 with a 44100 Hz buffer at 48000 Hz
    // gives 0.91875, which takes the interpolated path below.
    double step = rate * view.sampleRate / sampleRate;
    // A step that is not finite (e.g. from a buffer reporting no usable sample rate) would turn
    // the read index into an out-of-range frame number: hold the player as for rate 0.
    if (!std::isfinite(step))
        step = 0;
    const std::uint64_t used = std::min<std::uint64_t>(2, view.channels);
    double* const outs[2] = {channel0, channel1};

    for (std::size_t k = 0; k < n; ++k) {
        // armStart(offset) sets offset + 1, so the countdown reaches 0 on sample index offset:
        // armStart(3) gives 4, 3, 2, 1, 0 and starts at k = 3, from frame 0.
        if (startCountdown > 0) {
            --startCountdown;
            if (startCountdown <= 0) {
                if (startPending) {
                    readIndex = 0;
                    playing = true;
                }
                startPending = false;
            }
        }

        if (step == 0) {
            position[k] = playing ? readIndex / lengthD : 0.0;
            channel0[k] = 0;
            channel1[k] = 0;
            continue;
        }

        // A negative step can also leave the buffer from below. The rest of the block is zeroed at
        // once.
        if (playing && (readIndex >= lengthD || readIndex < 0)) {
            playing = false;
            std::fill(channel0 + k, channel0 + n, 0.0);
            std::fill(channel1 + k, channel1 + n, 0.0);
            std::fill(position + k, position + n, 0.0);
            return;
        }

        if (playing) {
            // Only a step of exactly 1 from frame 0 keeps readIndex whole, so the direct read is
            // exact.
            if (step == 1.0) {
                const std::uint64_t f = static_cast<std::uint64_t>(readIndex);
                for (std::uint64_t j = 0; j < used; ++j)
                    outs[j][k] = static_cast<double>(view.samples[f * view.channels + j]);
            } else {
                double frame[2];
                interpolateCubicChannels(view, used, readIndex, frame);
                for (std::uint64_t j = 0; j < used; ++j)
                    outs[j][k] = frame[j];
            }
            // A mono buffer leaves channel 1 silent.
            for (std::uint64_t j = used; j < 2; ++j)
                outs[j][k] = 0;
            position[k] = readIndex / lengthD;
            readIndex += step;
        } else {
            channel0[k] = 0;
            channel1[k] = 0;
            position[k] = 0;
        }
    }
}

} // namespace patchrt
