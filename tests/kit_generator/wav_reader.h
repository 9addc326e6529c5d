#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitgen_test {
// A WAV file as a strict reader sees it: every header field checked against the others, samples
// decoded to floats per channel. `error` names the first problem; the rest is valid only when it
// is empty.
struct WavContents {
    std::string error;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::vector<float>> samples; // [channel][frame]

    std::size_t frames() const { return samples.empty() ? 0 : samples.front().size(); }
};

WavContents readWav(const std::vector<std::uint8_t>& bytes);
} // namespace kitgen_test
