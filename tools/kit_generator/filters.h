/*
 * Filter building blocks for the synthesised sounds. Biquad runs the cookbook lowpass, highpass
 * and bandpass designs sample by sample. Resonator is a two-pole section with unity gain at 0 Hz.
 * decay gives exponential envelopes. Both filter classes keep their own history, so one instance
 * serves one signal path. Their set methods change only the coefficients and leave that history in
 * place, which is what lets swept filters change smoothly.
 */
#pragma once

#include "tools/kit_generator/stereo_sound.h"

#include <cmath>

namespace kitgen {
constexpr double pi = 3.14159265358979323846;

// Direct-form I biquad with the usual cookbook designs; coefficients may be changed between
// samples for swept filters.
class Biquad {
public:
    static Biquad lowpass(double frequency, double q)
    {
        Biquad b;
        b.setLowpass(frequency, q);
        return b;
    }
    static Biquad highpass(double frequency, double q)
    {
        Biquad b;
        b.setHighpass(frequency, q);
        return b;
    }
    static Biquad bandpass(double frequency, double q)
    {
        Biquad b;
        b.setBandpass(frequency, q);
        return b;
    }

    void setLowpass(double frequency, double q)
    {
        const auto [cosw, alpha] = prewarp(frequency, q);
        set((1.0 - cosw) * 0.5, 1.0 - cosw, (1.0 - cosw) * 0.5, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
    }

    void setHighpass(double frequency, double q)
    {
        const auto [cosw, alpha] = prewarp(frequency, q);
        set((1.0 + cosw) * 0.5, -(1.0 + cosw), (1.0 + cosw) * 0.5, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
    }

    // Peak gain 1 at the centre frequency.
    void setBandpass(double frequency, double q)
    {
        const auto [cosw, alpha] = prewarp(frequency, q);
        set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
    }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    struct Warped {
        double cosw;
        double alpha;
    };

    static Warped prewarp(double frequency, double q)
    {
        // Frequencies above 0.49 of sampleRate are clamped so that w stays below pi and the design
        // stays stable near Nyquist.
        const double w = 2.0 * pi * std::fmin(frequency, sampleRate * 0.49) / sampleRate;
        return {std::cos(w), std::sin(w) / (2.0 * q)};
    }

    void set(double nb0, double nb1, double nb2, double na0, double na1, double na2)
    {
        // Dividing through by a0 leaves an implied a0 of 1, which process relies on.
        b0 = nb0 / na0;
        b1 = nb1 / na0;
        b2 = nb2 / na0;
        a1 = na1 / na0;
        a2 = na2 / na0;
    }

    // Until a set method runs, b0 = 1 with all other coefficients zero passes the input through
    // unchanged.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// Two-pole resonator with unity gain at 0 Hz, the building block of a cascade formant filter.
class Resonator {
public:
    void set(double frequency, double bandwidth)
    {
        // The pole radius r shrinks as the bandwidth grows. Setting a = 1 - b - c makes the gain
        // at 0 Hz equal to a / (1 - b - c) = 1.
        const double r = std::exp(-pi * bandwidth / sampleRate);
        c = -r * r;
        b = 2.0 * r * std::cos(2.0 * pi * frequency / sampleRate);
        a = 1.0 - b - c;
    }

    double process(double x)
    {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double a = 1.0, b = 0.0, c = 0.0;
    double y1 = 0.0, y2 = 0.0;
};

// Exponential decay reaching 1/e after timeConstant seconds.
inline double decay(double seconds, double timeConstant)
{
    // Example: decay(0.16, 0.16) is about 0.368, and decay(0.32, 0.16) is about 0.135.
    return std::exp(-seconds / timeConstant);
}
} // namespace kitgen
