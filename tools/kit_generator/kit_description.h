#pragma once

#include "tools/kit_generator/stereo_sound.h"

#include <array>
#include <string>

// The default kit: which sound fills each of the 28 sample slots, and the group, gain, pan and
// pitch that the kit file gives it. The mix numbers are the patch's units: gain in dB added to the
// group gain, pan from -1 (left) to 1 (right), pitch in semitones.
namespace kitgen {
struct KitSample {
    const char* id; // sample-buffer id, also the WAV file's name
    StereoSound (*make)();
    int group; // 1 .. 8; one voice per group, so a new sample cuts the group's last one
    double gainDb;
    double pan;
    double pitch;
};

constexpr const char* kitProvider = "Morrowcast";
constexpr const char* kitFileName = "Kit01";
constexpr const char* kitDisplayName = "Morrowcast Kit 01";

// In slot order: TRIG_01L .. TRIG_08L, TRIG_01R .. TRIG_08R, the four shakers, the eight counts.
const std::array<KitSample, 28>& kitSamples();

// Names of groups 1 to 8.
const std::array<const char*, 8>& kitGroupNames();

// The kit file's text.
std::string kitFileText();
} // namespace kitgen
