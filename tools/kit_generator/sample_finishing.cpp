/*
 * Turns a raw sound into a finished one-shot in place. finishSample trims the tail below -80 dB of
 * the raw peak, applies raised-cosine fades at both ends, then rescales to finishedPeak. peakOf
 * supplies both the raw and the faded peak.
 */
#include "tools/kit_generator/sample_finishing.h"

#include "tools/kit_generator/filters.h"

#include <algorithm>
#include <cmath>

namespace kitgen {
double peakOf(const StereoSound& sound)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < sound.frames(); ++i)
        peak = std::max(
            {peak, std::fabs(static_cast<double>(sound.left[i])), std::fabs(static_cast<double>(sound.right[i]))});
    return peak;
}

namespace {
void trimDecayedTail(StereoSound& sound, double peak, std::size_t keepAfter)
{
    const double floor = peak * 1.0e-4; // -80 dB
    // Because finishSample passes a positive peak, at least the peak frame exceeds the floor, so
    // last marks a real frame.
    std::size_t last = 0;
    for (std::size_t i = 0; i < sound.frames(); ++i)
        if (std::fabs(static_cast<double>(sound.left[i])) > floor ||
            std::fabs(static_cast<double>(sound.right[i])) > floor)
            last = i;
    // keepAfter frames stay past the last audible frame to give the fade-out room; min keeps the
    // length within the sound.
    const std::size_t frames = std::min(sound.frames(), last + 1 + keepAfter);
    sound.left.resize(frames);
    sound.right.resize(frames);
}

// Raised-cosine weight from 0 (position 0) to 1 (position length).
double fadeWeight(std::size_t position, std::size_t length)
{
    return 0.5 - 0.5 * std::cos(pi * static_cast<double>(position) / static_cast<double>(length));
}
} // namespace

void finishSample(StereoSound& sound, double fadeInSeconds, double fadeOutSeconds)
{
    const double rawPeak = peakOf(sound);
    // Empty or silent sounds are returned unchanged.
    if (sound.frames() == 0 || rawPeak <= 0.0)
        return;

    const std::size_t fadeOut = std::max<std::size_t>(2, framesFor(fadeOutSeconds));
    trimDecayedTail(sound, rawPeak, fadeOut);

    const std::size_t frames = sound.frames();
    // The fade-in takes at most half the sound, and at least one frame once the sound has two or
    // more. Its first frame gets weight 0.
    const std::size_t fadeIn = std::min(frames / 2, std::max<std::size_t>(1, framesFor(fadeInSeconds)));
    for (std::size_t i = 0; i < fadeIn; ++i) {
        const double w = fadeWeight(i, fadeIn);
        sound.left[i] = static_cast<float>(sound.left[i] * w);
        sound.right[i] = static_cast<float>(sound.right[i] * w);
    }
    // A tail that is cut while still audible must die away smoothly, not stop: the fade covers at
    // least the last quarter of the sample.
    const std::size_t fadeOutLength = std::min(frames - fadeIn, std::max(fadeOut, frames / 4));
    for (std::size_t i = 0; i < fadeOutLength; ++i) {
        // Position 0 is the last frame: it gets weight 0.
        const double w = fadeWeight(i, fadeOutLength);
        const std::size_t frame = frames - 1 - i;
        sound.left[frame] = static_cast<float>(sound.left[frame] * w);
        sound.right[frame] = static_cast<float>(sound.right[frame] * w);
    }

    // The gain is taken from the peak after fading, so the faded sample is what reaches
    // finishedPeak.
    const double gain = finishedPeak / peakOf(sound);
    for (std::size_t i = 0; i < frames; ++i) {
        sound.left[i] = static_cast<float>(sound.left[i] * gain);
        sound.right[i] = static_cast<float>(sound.right[i] * gain);
    }
}
} // namespace kitgen
