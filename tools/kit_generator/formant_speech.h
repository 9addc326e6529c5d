#pragma once

#include "tools/kit_generator/stereo_sound.h"

#include <cstdint>
#include <vector>

// A small cascade formant synthesiser: a glottal pulse source and a noise source through five
// resonators in series for voiced sounds and aspiration, a low hum path for nasals, and a band of
// noise in parallel for fricatives and bursts. Words are given as key frames that the synthesiser interpolates linearly.
namespace kitgen {
struct SpeechFrame {
    double timeMs;
    double pitchHz;     // before the voice's pitch scale
    double f1, f2, f3;  // formant frequencies, before the voice's formant scale
    double b1, b2, b3;  // their bandwidths
    double voicing;     // 0 .. 1: glottal source level
    double aspiration;  // 0 .. 1: noise through the formants (an /h/ or the breath after a /t/)
    double frication;   // 0 .. 1: noise band in parallel (/f/, /th/, a burst)
    double fricationHz; // centre of that band
    double nasal;       // 0 .. 1: how far the voiced sound is closed into a nasal hum (/n/)
};

struct VoiceCharacter {
    double formantScale; // vocal tract length: 1 for a low adult voice, higher for a smaller one
    double pitchScale;
    double timeScale;    // > 1 speaks slower
    double openQuotient; // part of each glottal period the folds are open
    double breathiness;  // noise riding on the voiced source
    std::uint64_t seed;
};

// Renders the word; both channels carry the same (centred) voice.
StereoSound speak(const std::vector<SpeechFrame>& frames, const VoiceCharacter& voice);
} // namespace kitgen
