/*
 * Synthesises each drum sound of the generated kit sample by sample from oscillators, noise
 * sources and filters, returning a stereo buffer. Four private recipes, kick, snare, hat and tom,
 * take a settings struct, and the public functions are fixed settings for them; clap, rim,
 * cowbell, blip and zap are written out on their own. The mono voices go through renderMono, which
 * calls its lambda once per frame in order. Phases and filter states held in the lambda's captures
 * therefore advance by one frame on each call.
 */
#include "tools/kit_generator/drum_voices.h"

#include "tools/kit_generator/filters.h"
#include "tools/kit_generator/random_source.h"

#include <cmath>

namespace kitgen {
namespace {
double seconds(std::size_t frame)
{
    return static_cast<double>(frame) / sampleRate;
}

// Soft clip normalised so that full drive still maps 1 to 1.
double drive(double x, double amount)
{
    // With amount 2, x = 1 gives exactly 1 and x = 0.5 gives tanh(1)/tanh(2), about 0.79. The
    // amount must not be zero.
    return std::tanh(amount * x) / std::tanh(amount);
}

// Writes one mono signal to both channels.
template <typename Signal>
StereoSound renderMono(double lengthSeconds, Signal&& signal)
{
    StereoSound sound(framesFor(lengthSeconds));
    // Frames are visited in order, which the stateful lambdas rely on.
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const auto value = static_cast<float>(signal(seconds(i)));
        sound.left[i] = value;
        sound.right[i] = value;
    }
    return sound;
}

// Noise shared by both channels plus a part of its own on each: `width` 0 is centred, 1 fully
// decorrelated.
class WideNoise {
public:
    WideNoise(std::uint64_t seed, double widthAmount)
        : common(seed),
          leftOwn(seed + 101),
          rightOwn(seed + 202),
          width(widthAmount)
    {
    }

    void next(double& left, double& right)
    {
        // With width 0.35 each side is 0.65 of the shared sample plus 0.35 of its own.
        const double c = common.bipolar() * (1.0 - width);
        left = c + leftOwn.bipolar() * width;
        right = c + rightOwn.bipolar() * width;
    }

private:
    RandomSource common, leftOwn, rightOwn;
    double width;
};

struct KickSettings {
    double bodyHz;
    double sweepHz; // extra pitch at the attack
    double sweepTime;
    double holdTime; // full level before the decay starts
    double decayTime;
    double lengthSeconds;
    double driveAmount;
    double clickLevel;
    std::uint64_t seed;
};

StereoSound kick(const KickSettings& s)
{
    RandomSource noise(s.seed);
    auto clickFilter = Biquad::highpass(2500.0, 0.7);
    double phase = 0.0;
    return renderMono(s.lengthSeconds, [&](double t) {
        // The pitch starts above bodyHz by a part of sweepHz that shrinks with sweepTime.
        const double frequency = s.bodyHz + s.sweepHz * decay(t, s.sweepTime);
        phase += 2.0 * pi * frequency / sampleRate;
        // Full level until holdTime, then the decay counts from the end of the hold rather than
        // from the hit.
        const double envelope = t < s.holdTime ? 1.0 : decay(t - s.holdTime, s.decayTime);
        const double body = std::sin(phase) * envelope;
        // High-passed noise at 2.5 kHz under a 2.5 ms decay gives the beater click.
        const double click = clickFilter.process(noise.bipolar()) * decay(t, 0.0025) * s.clickLevel;
        return drive(body + click, s.driveAmount);
    });
}

struct SnareSettings {
    double bodyHz;
    double bodyDecay;
    double noiseDecay;
    double noiseLevel;
    double noiseLowpassHz;
    double lengthSeconds;
    std::uint64_t seed;
};

StereoSound snare(const SnareSettings& s)
{
    StereoSound sound(framesFor(s.lengthSeconds));
    WideNoise noise(s.seed, 0.35);
    // Each channel has its own filters because a filter keeps state from sample to sample.
    auto highL = Biquad::highpass(1100.0, 0.7), highR = Biquad::highpass(1100.0, 0.7);
    auto lowL = Biquad::lowpass(s.noiseLowpassHz, 0.7), lowR = Biquad::lowpass(s.noiseLowpassHz, 0.7);
    auto snapFilter = Biquad::bandpass(4200.0, 1.2);
    RandomSource snapNoise(s.seed + 7);
    double phase1 = 0.0, phase2 = 0.0;
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double t = seconds(i);
        // The body starts up to 25 percent sharp and glides down over a 12 ms time.
        const double glide = 1.0 + 0.25 * decay(t, 0.012);
        phase1 += 2.0 * pi * s.bodyHz * glide / sampleRate;
        // The second body tone sits at 1.78 times the first, 348.88 Hz for the 196 Hz fatSnare.
        phase2 += 2.0 * pi * s.bodyHz * 1.78 * glide / sampleRate;
        const double body = (0.65 * std::sin(phase1) + 0.35 * std::sin(phase2)) * decay(t, s.bodyDecay);
        const double snap = snapFilter.process(snapNoise.bipolar()) * decay(t, 0.004) * 1.5;
        double nl, nr;
        noise.next(nl, nr);
        const double noiseEnvelope = decay(t, s.noiseDecay) * s.noiseLevel;
        const double left = body + snap + lowL.process(highL.process(nl)) * noiseEnvelope;
        const double right = body + snap + lowR.process(highR.process(nr)) * noiseEnvelope;
        sound.left[i] = static_cast<float>(drive(left, 1.6));
        sound.right[i] = static_cast<float>(drive(right, 1.6));
    }
    return sound;
}

struct HatSettings {
    double tune; // scales the six metallic partials
    double decayTime;
    double bandHz; // centre of the band that shapes the metal
    double lengthSeconds;
    std::uint64_t seed;
};

// Six inharmonic square oscillators (the classic analogue cymbal recipe) plus noise, through a
// high band; the square waves' upper partials make the sizzle.
StereoSound hat(const HatSettings& s)
{
    static constexpr double partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    StereoSound sound(framesFor(s.lengthSeconds));
    WideNoise noise(s.seed, 0.5);
    double phases[6] = {};
    // The right band sits 4 percent higher, 10400 Hz for closedHat's 10000 Hz, so the two sides
    // differ.
    auto bandL = Biquad::bandpass(s.bandHz, 0.9), bandR = Biquad::bandpass(s.bandHz * 1.04, 0.9);
    auto highL = Biquad::highpass(6500.0, 0.7), highR = Biquad::highpass(6500.0, 0.7);
    // The naive square waves fold back above the audio band; keep the top octave gentle.
    auto topL = Biquad::lowpass(15000.0, 0.7), topR = Biquad::lowpass(15000.0, 0.7);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double t = seconds(i);
        double metal = 0.0;
        for (int k = 0; k < 6; ++k) {
            // These phases count cycles from 0 to 1, not radians. For closedHat the lowest partial
            // is 205.3 × 1.70 = 349.01 Hz.
            phases[k] += partials[k] * s.tune / sampleRate;
            phases[k] -= std::floor(phases[k]);
            metal += phases[k] < 0.5 ? 1.0 : -1.0;
        }
        // Dividing the six ±1 square values by 6 keeps the sum between -1 and 1.
        metal /= 6.0;
        double nl, nr;
        noise.next(nl, nr);
        // The decay is multiplied by a factor built on a 0.4 ms time that shapes the onset.
        const double envelope = decay(t, s.decayTime) * (1.0 - decay(t, 0.0004));
        sound.left[i] =
            static_cast<float>(topL.process(highL.process(bandL.process(0.6 * metal + 0.5 * nl))) * envelope);
        sound.right[i] =
            static_cast<float>(topR.process(highR.process(bandR.process(0.6 * metal + 0.5 * nr))) * envelope);
    }
    return sound;
}

struct TomSettings {
    double bodyHz;
    double decayTime;
    double lengthSeconds;
    std::uint64_t seed;
};

StereoSound tom(const TomSettings& s)
{
    RandomSource noise(s.seed);
    auto stickFilter = Biquad::lowpass(3500.0, 0.7);
    double phase = 0.0, overtonePhase = 0.0;
    return renderMono(s.lengthSeconds, [&](double t) {
        // The pitch starts up to 40 percent above bodyHz and settles with a 35 ms time.
        const double frequency = s.bodyHz * (1.0 + 0.4 * decay(t, 0.035));
        phase += 2.0 * pi * frequency / sampleRate;
        overtonePhase += 2.0 * pi * frequency * 1.52 / sampleRate;
        // The 1.52× overtone fades with 0.35 of the body's decay time.
        const double body =
            std::sin(phase) * decay(t, s.decayTime) + 0.25 * std::sin(overtonePhase) * decay(t, s.decayTime * 0.35);
        const double stick = stickFilter.process(noise.bipolar()) * decay(t, 0.008) * 0.5;
        return drive(body + stick, 1.4);
    });
}
} // namespace

StereoSound deepKick()
{
    // The values fill KickSettings by position, so reordering its fields would change every
    // preset: here body 55 Hz, sweep 140 Hz over 0.030 s, hold 0.012 s, decay 0.38 s, length 0.85
    // s, drive 1.3, click 0.20 and seed 11.
    return kick({55.0, 140.0, 0.030, 0.012, 0.38, 0.85, 1.3, 0.20, 11});
}
StereoSound punchKick()
{
    return kick({65.41, 190.0, 0.020, 0.006, 0.19, 0.55, 2.4, 0.35, 12});
}

StereoSound fatSnare()
{
    return snare({196.0, 0.07, 0.11, 0.8, 9000.0, 0.45, 21});
}
StereoSound tightSnare()
{
    return snare({220.0, 0.045, 0.085, 0.9, 12000.0, 0.35, 22});
}

StereoSound handClap()
{
    // The bursts come a fraction of a millisecond apart on the two sides, like several hands.
    static constexpr double bursts[] = {0.0, 0.0105, 0.0215, 0.0330};
    StereoSound sound(framesFor(0.5));
    WideNoise noise(31, 0.45);
    auto bandL = Biquad::bandpass(1150.0, 1.3), bandR = Biquad::bandpass(1250.0, 1.3);
    auto highL = Biquad::highpass(650.0, 0.7), highR = Biquad::highpass(650.0, 0.7);
    auto envelopeAt = [](double t, double skew) {
        double e = 0.0;
        for (int k = 0; k < 4; ++k) {
            // Even bursts start later by the skew and odd ones earlier. With a skew of 0.4 ms, the
            // second burst begins at 10.1 ms on the left and, with 0.8 ms, at 9.7 ms on the right.
            const double start = bursts[k] + (k % 2 == 0 ? skew : -skew);
            if (t >= start)
                e = std::fmax(e, decay(t - start, k == 3 ? 0.095 : 0.0045) * (k == 3 ? 0.85 : 1.0));
        }
        return e;
    };
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double t = seconds(i);
        double nl, nr;
        noise.next(nl, nr);
        sound.left[i] = static_cast<float>(highL.process(bandL.process(nl)) * envelopeAt(t, 0.0004));
        sound.right[i] = static_cast<float>(highR.process(bandR.process(nr)) * envelopeAt(t, 0.0008));
    }
    return sound;
}

StereoSound closedHat()
{
    return hat({1.70, 0.032, 10000.0, 0.22, 41});
}
StereoSound tightHat()
{
    return hat({1.95, 0.020, 11500.0, 0.15, 42});
}
StereoSound pedalHat()
{
    return hat({1.55, 0.045, 8500.0, 0.28, 43});
}
StereoSound openHat()
{
    return hat({1.70, 0.24, 9500.0, 0.9, 44});
}

StereoSound lowTom()
{
    return tom({110.0, 0.22, 0.75, 51});
}
StereoSound midTom()
{
    return tom({146.83, 0.18, 0.6, 52});
}
StereoSound highTom()
{
    return tom({196.0, 0.15, 0.5, 53});
}

StereoSound rimClick()
{
    RandomSource noise(61);
    auto crackFilter = Biquad::bandpass(2600.0, 2.0);
    double high = 0.0, low = 0.0;
    return renderMono(0.12, [&](double t) {
        high += 2.0 * pi * 1760.0 / sampleRate;
        low += 2.0 * pi * 523.25 / sampleRate;
        const double crack = crackFilter.process(noise.bipolar()) * decay(t, 0.004) * 2.0;
        // A band-passed noise crack and two sine tones at 1760 Hz and 523.25 Hz decay at different
        // rates under a 1.5 drive.
        return drive(crack + 0.6 * std::sin(high) * decay(t, 0.010) + 0.5 * std::sin(low) * decay(t, 0.018), 1.5);
    });
}

StereoSound cowbell()
{
    // Two band-limited square-ish tones (odd harmonics only, up to 9 kHz) through a band.
    static constexpr double tones[] = {587.33, 880.0};
    auto band = Biquad::bandpass(1800.0, 0.9);
    double phases[2] = {};
    return renderMono(0.45, [&](double t) {
        double sum = 0.0;
        for (int k = 0; k < 2; ++k) {
            phases[k] += 2.0 * pi * tones[k] / sampleRate;
            // Only odd harmonics below 9 kHz, each weighted 1/h. That gives 8 for 587.33 Hz (up to
            // h = 15, 8809.95 Hz) and 5 for 880 Hz (up to h = 9, 7920 Hz).
            for (int h = 1; h * tones[k] < 9000.0; h += 2)
                sum += std::sin(phases[k] * h) / h;
        }
        const double envelope = 0.65 * decay(t, 0.018) + 0.35 * decay(t, 0.14);
        return band.process(sum) * envelope * 1.5;
    });
}

StereoSound blip()
{
    double phase = 0.0;
    return renderMono(0.35, [&](double t) {
        // A pitch lift of up to 6 percent with a 6 ms time gives the attack its chirp.
        phase += 2.0 * pi * 659.26 * (1.0 + 0.06 * decay(t, 0.006)) / sampleRate;
        return (std::sin(phase) + 0.18 * std::sin(2.0 * phase)) * decay(t, 0.075);
    });
}

StereoSound zapDrop()
{
    double phase = 0.0;
    return renderMono(0.42, [&](double t) {
        // A 770 Hz sweep term above a 110 Hz floor shrinks with a 45 ms time, so the pitch falls
        // toward 110 Hz.
        const double frequency = 110.0 + 770.0 * decay(t, 0.045);
        phase += 2.0 * pi * frequency / sampleRate;
        return drive((std::sin(phase) + 0.3 * std::sin(3.0 * phase) * decay(t, 0.03)) * decay(t, 0.11), 1.8);
    });
}
} // namespace kitgen
