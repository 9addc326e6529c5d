#include "patch/sound/sample_player.h"

#include <algorithm>
#include <cmath>

#include "patch/sound/cubic_interpolation.h"

namespace patchrt {

double SamplePlayer::stepFor(const SampleView& view, double sampleRate) const
{
    const double step = rate * view.sampleRate / sampleRate;
    // A step that is not finite would turn the read index into an out-of-range frame number.
    return std::isfinite(step) ? step : 0;
}

void SamplePlayer::play(const SampleView& view, double sampleRate, double* channel0, double* channel1, double* position,
                        std::size_t n)
{
    const std::uint64_t length = view.frames;
    if (length <= 1 || view.samples == nullptr) {
        std::fill(channel0, channel0 + n, 0.0);
        std::fill(channel1, channel1 + n, 0.0);
        if (!playing)
            std::fill(position, position + n, 0.0);
        return;
    }

    const double lengthD = static_cast<double>(length);
    const double step = stepFor(view, sampleRate);
    const std::uint64_t used = std::min<std::uint64_t>(2, view.channels);
    const std::uint64_t stride = view.channels;
    const float* const samples = view.samples;

    // The player's state lives in locals for the block: the outputs are doubles too, and the
    // compiler could not otherwise keep the state in registers across their writes.
    double index = readIndex;
    bool isPlaying = playing;
    std::int64_t countdown = startCountdown;
    bool pending = startPending;
    struct WriteBack {
        SamplePlayer& p;
        double& index;
        bool& isPlaying;
        std::int64_t& countdown;
        bool& pending;
        ~WriteBack()
        {
            p.readIndex = index;
            p.playing = isPlaying;
            p.startCountdown = countdown;
            p.startPending = pending;
        }
    } writeBack{*this, index, isPlaying, countdown, pending};

    for (std::size_t k = 0; k < n; ++k) {
        if (countdown > 0) {
            --countdown;
            if (countdown <= 0) {
                if (pending) {
                    index = 0;
                    isPlaying = true;
                }
                pending = false;
            }
        }

        if (step == 0) {
            position[k] = isPlaying ? index / lengthD : 0.0;
            channel0[k] = 0;
            channel1[k] = 0;
            continue;
        }

        if (isPlaying && (index >= lengthD || index < 0)) {
            isPlaying = false;
            std::fill(channel0 + k, channel0 + n, 0.0);
            std::fill(channel1 + k, channel1 + n, 0.0);
            std::fill(position + k, position + n, 0.0);
            return;
        }

        if (isPlaying && countdown <= 0) {
            // Nothing armed: play straight on until the block or the sample ends.
            k = playSteady(view, step, index, k, n, [&](std::size_t j, double s0, double s1, double p) {
                channel0[j] = s0;
                channel1[j] = s1;
                position[j] = p;
            });
            --k; // the loop's own increment follows; an end of the sample is found next round
            continue;
        }

        if (isPlaying) {
            double frame[2] = {0, 0};
            if (step == 1.0) {
                const std::uint64_t f = static_cast<std::uint64_t>(index);
                for (std::uint64_t j = 0; j < used; ++j)
                    frame[j] = static_cast<double>(samples[f * stride + j]);
            } else {
                interpolateCubicChannels(view, used, index, frame);
            }
            channel0[k] = frame[0];
            channel1[k] = frame[1];
            position[k] = index / lengthD;
            index += step;
        } else {
            channel0[k] = 0;
            channel1[k] = 0;
            position[k] = 0;
        }
    }
}

} // namespace patchrt
