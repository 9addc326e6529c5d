#include "tools/kit_generator/spoken_counts.h"

#include "tools/kit_generator/formant_speech.h"

#include <stdexcept>

namespace kitgen {
namespace {
// Key frames: time ms, pitch, F1 F2 F3, B1 B2 B3, voicing, aspiration, frication, frication centre,
// nasal.
// Formant values follow measured adult vowel and consonant targets; the glides between them carry
// most of what makes each word recognisable.
const std::vector<SpeechFrame>& word(int number)
{
    // "one": a /w/ glide (low F1 and F2) opening into the vowel of "cut", closing into an /n/ hum.
    static const std::vector<SpeechFrame> one{
        {0, 118, 280, 600, 2200, 60, 70, 110, 0.0, 0, 0, 3000, 0},
        {25, 120, 280, 600, 2200, 60, 70, 110, 0.7, 0, 0, 3000, 0},
        {80, 122, 310, 680, 2250, 60, 80, 110, 0.85, 0, 0, 3000, 0},
        {170, 120, 620, 1150, 2500, 80, 90, 130, 1.0, 0, 0, 3000, 0},
        {270, 112, 600, 1250, 2550, 80, 90, 130, 1.0, 0, 0, 3000, 0},
        {300, 108, 350, 1500, 2600, 90, 150, 200, 0.8, 0, 0, 3000, 0.5},
        {320, 105, 260, 1700, 2600, 80, 300, 400, 0.75, 0, 0, 3000, 1.0},
        {400, 98, 250, 1750, 2600, 80, 300, 400, 0.6, 0, 0, 3000, 1.0},
        {450, 94, 250, 1750, 2600, 80, 300, 400, 0.0, 0, 0, 3000, 1.0},
    };
    // "two": a /t/ burst and its breath, then the vowel of "too" gliding back (F2 falling).
    static const std::vector<SpeechFrame> two{
        {0, 125, 400, 1700, 2600, 300, 200, 250, 0, 0, 0, 4500, 0},
        {1, 125, 400, 1800, 2700, 300, 200, 250, 0, 0, 4.0, 4000, 0},
        {12, 125, 400, 1800, 2700, 300, 200, 250, 0, 0.5, 2.5, 4500, 0},
        {22, 125, 400, 1800, 2700, 200, 150, 200, 0, 0.8, 1.0, 5000, 0},
        {40, 125, 380, 1750, 2600, 200, 150, 200, 0, 0.8, 0.4, 5000, 0},
        {65, 125, 350, 1700, 2500, 200, 150, 200, 0, 0.6, 0, 4500, 0},
        {80, 124, 320, 1650, 2500, 70, 90, 120, 0.9, 0.1, 0, 4500, 0},
        {200, 112, 300, 1400, 2300, 60, 90, 120, 1.0, 0, 0, 4500, 0},
        {360, 96, 290, 1250, 2250, 60, 90, 120, 0.8, 0, 0, 4500, 0},
        {440, 90, 290, 1250, 2250, 60, 90, 120, 0.0, 0, 0, 4500, 0},
    };
    // "three": a soft /th/ hiss, an /r/ (low F3), then the vowel of "tree" (high F2 and F3).
    static const std::vector<SpeechFrame> three{
        {0, 125, 350, 1400, 2300, 200, 200, 250, 0, 0, 0, 6000, 0},
        {20, 125, 350, 1400, 2300, 200, 200, 250, 0, 0, 0.7, 6000, 0},
        {95, 125, 330, 1150, 1650, 200, 200, 250, 0, 0, 0.8, 6000, 0},
        {115, 125, 330, 1150, 1650, 70, 100, 120, 0.6, 0, 0.1, 6000, 0},
        {175, 123, 340, 1250, 1700, 70, 100, 120, 0.9, 0, 0, 6000, 0},
        {280, 115, 280, 2250, 2950, 60, 100, 150, 1.0, 0, 0, 6000, 0},
        {450, 95, 270, 2300, 3000, 60, 100, 150, 0.8, 0, 0, 6000, 0},
        {520, 90, 270, 2300, 3000, 60, 100, 150, 0.0, 0, 0, 6000, 0},
    };
    // "four": an /f/ hiss, the rounded back vowel of "for", sliding into an /r/ colour.
    static const std::vector<SpeechFrame> four{
        {0, 125, 500, 1000, 2400, 200, 200, 250, 0, 0, 0, 5500, 0},
        {20, 125, 500, 1000, 2400, 200, 200, 250, 0, 0, 0.7, 5500, 0},
        {105, 125, 460, 850, 2450, 200, 200, 250, 0, 0, 0.75, 5500, 0},
        {125, 125, 440, 780, 2450, 70, 80, 130, 0.7, 0, 0.1, 5500, 0},
        {230, 118, 450, 760, 2400, 70, 80, 130, 1.0, 0, 0, 5500, 0},
        {340, 107, 430, 1050, 1600, 80, 100, 130, 0.95, 0, 0, 5500, 0},
        {480, 94, 430, 1200, 1600, 80, 100, 130, 0.6, 0, 0, 5500, 0},
        {540, 90, 430, 1200, 1600, 80, 100, 130, 0.0, 0, 0, 5500, 0},
    };
    switch (number) {
    case 1:
        return one;
    case 2:
        return two;
    case 3:
        return three;
    case 4:
        return four;
    default:
        throw std::invalid_argument("counts run from 1 to 4");
    }
}

VoiceCharacter character(CountVoice voice, int number)
{
    const auto seed = static_cast<std::uint64_t>(900 + number * 10);
    if (voice == CountVoice::low)
        return {1.0, 1.0, 1.0, 0.6, 0.04, seed};
    return {1.12, 1.8, 0.9, 0.72, 0.12, seed + 5};
}
} // namespace

StereoSound spokenCount(int number, CountVoice voice)
{
    return speak(word(number), character(voice, number));
}
} // namespace kitgen
