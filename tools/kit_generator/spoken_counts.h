#pragma once

#include "tools/kit_generator/stereo_sound.h"

// The count cues "one" to "four", spoken by the formant synthesiser in two voices: voice A low and
// steady, voice B higher, lighter and a little quicker, so the two count slots are told apart.
namespace kitgen {
enum class CountVoice { low, high };

// number is 1 to 4.
StereoSound spokenCount(int number, CountVoice voice);
} // namespace kitgen
