/*
 * Builds a complete 24-bit stereo WAV image in memory from a StereoSound and writes any byte
 * vector to disk. encodeWav24 lays out the RIFF header, the 16-byte "fmt " chunk and the "data"
 * chunk, with the left and right samples interleaved frame by frame, and it uses the two helpers
 * for little-endian fields and four-character tags.
 */
#include "tools/kit_generator/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kitgen {
namespace {
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::int32_t toPcm24(float sample)
{
    const double scaled = std::nearbyint(static_cast<double>(sample) * 8388607.0);
    return static_cast<std::int32_t>(std::clamp(scaled, -8388608.0, 8388607.0));
}
} // namespace

std::vector<std::uint8_t> encodeWav24(const StereoSound& sound)
{
    constexpr std::uint32_t channels = 2;
    constexpr std::uint32_t bytesPerSample = 3;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // Each frame takes six bytes, so 1000 frames give 6000 data bytes, a RIFF size of 6036 and a
    // file of 6044 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(sound.frames() * channels * bytesPerSample);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    putTag(out, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4 bytes), the fmt chunk with its
    // header (24) and the data chunk header (8) make 36, plus the data and any pad byte.
    putLittleEndian(out, 36 + dataBytes + (dataBytes & 1u), 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, channels, 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * channels * bytesPerSample, 4);
    putLittleEndian(out, channels * bytesPerSample, 2);
    putLittleEndian(out, bytesPerSample * 8, 2);
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        // A negative sample cast to unsigned keeps its two's-complement bits, so the low three
        // bytes are its 24-bit form: -1 is written as FF FF FF.
        putLittleEndian(out, static_cast<std::uint32_t>(toPcm24(sound.left[i])), 3);
        putLittleEndian(out, static_cast<std::uint32_t>(toPcm24(sound.right[i])), 3);
    }
    if ((dataBytes & 1u) != 0)
        out.push_back(0); // chunks are padded to an even length
    return out;
}

bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // A file that could not be opened also ends with the fail flag set, because the write on it
    // fails.
    return !file.fail();
}
} // namespace kitgen
