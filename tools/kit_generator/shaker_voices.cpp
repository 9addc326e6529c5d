#include "tools/kit_generator/shaker_voices.h"

#include "tools/kit_generator/filters.h"
#include "tools/kit_generator/random_source.h"

#include <cmath>

namespace kitgen {
namespace {
// Rises to 1 at `peakTime`, then falls away: the swell of one stroke.
double stroke(double t, double peakTime)
{
    const double x = t / peakTime;
    return x * std::exp(1.0 - x);
}

struct BeadSettings {
    double peakTime;
    double bandHz;
    double grainsPerSecond; // at the stroke's peak
    double lengthSeconds;
    std::uint64_t seed;
};

// Many small bead hits, more of them where the stroke is strongest, each ringing briefly in a
// high band, over a bed of band-limited hiss that follows the same swell.
StereoSound beadShaker(const BeadSettings& s)
{
    StereoSound sound(framesFor(s.lengthSeconds));
    RandomSource grains(s.seed), hissL(s.seed + 1), hissR(s.seed + 2);
    auto ringL = Biquad::bandpass(s.bandHz, 3.0), ringR = Biquad::bandpass(s.bandHz * 1.07, 3.0);
    auto bedL = Biquad::bandpass(s.bandHz * 0.9, 0.8), bedR = Biquad::bandpass(s.bandHz * 0.95, 0.8);
    auto highL = Biquad::highpass(3000.0, 0.7), highR = Biquad::highpass(3000.0, 0.7);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double swell = stroke(t, s.peakTime);
        const double chance = s.grainsPerSecond * swell / sampleRate;
        double hitL = 0.0, hitR = 0.0;
        if (grains.unit() < chance)
            (grains.unit() < 0.5 ? hitL : hitR) = grains.bipolar() * 6.0;
        sound.left[i] =
            static_cast<float>(highL.process(ringL.process(hitL) + bedL.process(hissL.bipolar()) * swell * 0.35));
        sound.right[i] =
            static_cast<float>(highR.process(ringR.process(hitR) + bedR.process(hissR.bipolar()) * swell * 0.35));
    }
    return sound;
}

struct TambourineSettings {
    double tune;
    double peakTime;
    double ringTime;
    double lengthSeconds;
    std::uint64_t seed;
};

// Jingles: a burst of noise excites narrow resonances at inharmonic jingle pitches that ring on
// after the stroke; a little hiss keeps the attack soft.
StereoSound tambourine(const TambourineSettings& s)
{
    static constexpr double jingles[] = {5120.0, 6430.0, 7310.0, 8650.0, 9870.0};
    StereoSound sound(framesFor(s.lengthSeconds));
    RandomSource exciteL(s.seed), exciteR(s.seed + 1);
    Biquad ringsL[5], ringsR[5];
    for (int k = 0; k < 5; ++k) {
        ringsL[k].setBandpass(jingles[k] * s.tune, 40.0);
        ringsR[k].setBandpass(jingles[k] * s.tune * 1.013, 40.0);
    }
    auto highL = Biquad::highpass(2500.0, 0.7), highR = Biquad::highpass(2500.0, 0.7);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double swell = stroke(t, s.peakTime);
        const double el = exciteL.bipolar() * swell, er = exciteR.bipolar() * swell;
        double left = 0.25 * el, right = 0.25 * er;
        for (int k = 0; k < 5; ++k) {
            left += ringsL[k].process(el) * 3.0;
            right += ringsR[k].process(er) * 3.0;
        }
        const double tail = decay(t, s.ringTime);
        sound.left[i] = static_cast<float>(highL.process(left) * tail);
        sound.right[i] = static_cast<float>(highR.process(right) * tail);
    }
    return sound;
}
} // namespace

StereoSound beadShakerDown()
{
    return beadShaker({0.030, 5600.0, 9000.0, 0.26, 71});
}
StereoSound beadShakerUp()
{
    return beadShaker({0.018, 7400.0, 12000.0, 0.2, 72});
}
StereoSound tambourineDown()
{
    return tambourine({0.94, 0.016, 0.16, 0.45, 81});
}
StereoSound tambourineUp()
{
    return tambourine({1.0, 0.010, 0.12, 0.38, 82});
}
} // namespace kitgen
