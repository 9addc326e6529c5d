/*
 * Renders a word from key frames with a formant synthesiser. For each sample, speak interpolates
 * the frames and feeds three branches: a glottal pulse with breath noise through one resonator
 * cascade, aspiration noise through a second cascade with the same settings, and frication noise
 * through a bandpass and a highpass. normaliseBranch then rescales each branch against the
 * envelope recorded beside it, and the sum fills both channels.
 */
#include "tools/kit_generator/formant_speech.h"

#include "tools/kit_generator/filters.h"
#include "tools/kit_generator/random_source.h"

#include <algorithm>
#include <cmath>

namespace kitgen {
namespace {
SpeechFrame interpolate(const std::vector<SpeechFrame>& frames, double timeMs)
{
    // Frames must be non-empty and in rising time order. Times before the first frame take the
    // first frame, and times after the last take the last. Two frames with equal times never
    // divide by zero, because the loop only reaches a pair once timeMs already exceeds the earlier
    // frame's time.
    if (timeMs <= frames.front().timeMs)
        return frames.front();
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const auto& a = frames[k - 1];
        const auto& b = frames[k];
        if (timeMs <= b.timeMs) {
            // x runs from 0 to 1 across the pair; frames at 100 and 200 ms give x = 0.25 at 125
            // ms.
            const double x = (timeMs - a.timeMs) / (b.timeMs - a.timeMs);
            auto mix = [x](double from, double to) { return from + (to - from) * x; };
            return {timeMs,
                    mix(a.pitchHz, b.pitchHz),
                    mix(a.f1, b.f1),
                    mix(a.f2, b.f2),
                    mix(a.f3, b.f3),
                    mix(a.b1, b.b1),
                    mix(a.b2, b.b2),
                    mix(a.b3, b.b3),
                    mix(a.voicing, b.voicing),
                    mix(a.aspiration, b.aspiration),
                    mix(a.frication, b.frication),
                    mix(a.fricationHz, b.fricationHz),
                    mix(a.nasal, b.nasal)};
        }
    }
    return frames.back();
}

// Glottal flow over one period (phase 0 .. 1): a smooth rise and a quicker fall while the folds
// are open, then closed. Its peak is 1.
double glottalFlow(double phase, double openQuotient)
{
    if (phase >= openQuotient)
        return 0.0;
    const double x = phase / openQuotient;
    // The curve 6.75 x² (1 - x) peaks at x = 2/3, where 6.75 · 4/9 · 1/3 = 1.
    return 6.75 * x * x * (1.0 - x);
}

struct Cascade {
    Resonator formants[5];

    void set(const SpeechFrame& f, double scale)
    {
        formants[0].set(f.f1 * scale, f.b1);
        formants[1].set(f.f2 * scale, f.b2);
        formants[2].set(f.f3 * scale, f.b3);
        formants[3].set(3350.0 * scale, 250.0);
        formants[4].set(3850.0 * scale, 300.0);
    }

    double process(double x)
    {
        for (auto& r : formants)
            x = r.process(x);
        return x;
    }
};

// Scales a branch so that its RMS, taken where its input envelope was at least half its peak,
// is `level`: each branch then has a known loudness whatever the resonators' gains.
void normaliseBranch(std::vector<double>& branch, const std::vector<double>& envelope, double level)
{
    const double top = *std::max_element(envelope.begin(), envelope.end());
    // A branch whose envelope never rises above zero is left unscaled.
    if (top <= 0.0)
        return;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < branch.size(); ++i)
        if (envelope[i] >= 0.5 * top) {
            sum += branch[i] * branch[i];
            ++count;
        }
    if (count == 0 || sum <= 0.0)
        return;
    // The branch's RMS becomes level times top. With level 1, top 0.5 and a measured RMS of 0.1,
    // the gain is 5.
    const double gain = level * top / std::sqrt(sum / static_cast<double>(count));
    for (auto& v : branch)
        v *= gain;
}
} // namespace

StereoSound speak(const std::vector<SpeechFrame>& frames, const VoiceCharacter& voice)
{
    const double endMs = frames.back().timeMs * voice.timeScale;
    const std::size_t length = framesFor(endMs / 1000.0);

    std::vector<double> voiced(length), aspirated(length), fricated(length);
    std::vector<double> voicedEnvelope(length), aspirationEnvelope(length), fricationEnvelope(length);

    RandomSource breath(voice.seed), hiss(voice.seed + 1), friction(voice.seed + 2), wobble(voice.seed + 3);
    Cascade voicedTract, breathTract;
    Biquad fricationBand, fricationHigh = Biquad::highpass(1200.0, 0.7);
    // With the mouth closed the sound leaves through the nose: little but a low hum gets out.
    auto nasalHum = Biquad::lowpass(380.0, 1.2);
    double phase = 0.0, previousFlow = 0.0, previousTract = 0.0, previousBreath = 0.0, jitter = 0.0, shimmer = 1.0;

    for (std::size_t i = 0; i < length; ++i) {
        // Dividing by timeScale maps each output sample back onto the unscaled key-frame times.
        const double timeMs = static_cast<double>(i) * 1000.0 / sampleRate / voice.timeScale;
        const SpeechFrame f = interpolate(frames, timeMs);
        // Resonator and bandpass coefficients are refreshed every 48 samples rather than every
        // sample, and the filter history carries over.
        if (i % 48 == 0) {
            voicedTract.set(f, voice.formantScale);
            breathTract.set(f, voice.formantScale);
            fricationBand.setBandpass(f.fricationHz, 1.1);
        }

        const double pitch = f.pitchHz * voice.pitchScale * (1.0 + jitter);
        phase += pitch / sampleRate;
        if (phase >= 1.0) {
            // A new period: tiny random changes of length and strength keep the voice alive.
            phase -= 1.0;
            jitter = wobble.bipolar() * 0.006;
            shimmer = 1.0 + wobble.bipolar() * 0.04;
        }
        const double flow = glottalFlow(phase, voice.openQuotient);
        const double periodSamples = sampleRate / pitch;
        // The per-sample flow difference times the open phase's length in samples is the slope in
        // x of 6.75 x² (1 - x). Dividing by 6.75 leaves 2x - 3x², which runs from 1/3 at x = 1/3
        // to -1 at closure, whatever the pitch.
        const double pulse = (flow - previousFlow) * voice.openQuotient * periodSamples / 6.75;
        previousFlow = flow;
        const double open = phase < voice.openQuotient ? 1.0 : 0.3;
        const double source = f.voicing * shimmer * (pulse + voice.breathiness * breath.bipolar() * open);

        const double tract = voicedTract.process(source);
        // Lip radiation lifts the upper formants that carry most of a word's identity.
        const double radiated = tract - 0.7 * previousTract;
        previousTract = tract;
        // With nasal at 0 the radiated sound is kept as is; with nasal at 1 it is replaced by the
        // lowpassed hum at 1.6 times.
        voiced[i] = radiated * (1.0 - f.nasal) + nasalHum.process(radiated) * f.nasal * 1.6;
        voicedEnvelope[i] = f.voicing;
        const double breathOut = breathTract.process(hiss.bipolar() * f.aspiration);
        aspirated[i] = breathOut - 0.7 * previousBreath;
        previousBreath = breathOut;
        aspirationEnvelope[i] = f.aspiration;
        fricated[i] = fricationHigh.process(fricationBand.process(friction.bipolar())) * f.frication;
        fricationEnvelope[i] = f.frication;
    }

    // Normalising after the loop sets the branch balance to 1 : 0.22 : 0.2, each times its
    // envelope's peak. The sum is not limited here.
    normaliseBranch(voiced, voicedEnvelope, 1.0);
    normaliseBranch(aspirated, aspirationEnvelope, 0.22);
    normaliseBranch(fricated, fricationEnvelope, 0.2);

    StereoSound sound(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<float>(voiced[i] + aspirated[i] + fricated[i]);
        sound.left[i] = value;
        sound.right[i] = value;
    }
    return sound;
}
} // namespace kitgen
