#pragma once

#include "tools/kit_generator/stereo_sound.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kitgen {
// The bytes of a canonical RIFF/WAVE file: PCM (format tag 1), two channels, 24 bits, at
// sampleRate; samples are rounded to the nearest step and clipped to full scale.
std::vector<std::uint8_t> encodeWav24(const StereoSound& sound);

// Writes the bytes to a file; false when the file cannot be written completely.
bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
} // namespace kitgen
