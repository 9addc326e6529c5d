/*
 * Parses a whole WAV file held in memory into a WavContents, or into one whose error names the
 * first problem found. It first checks the RIFF/WAVE header, then walks the chunks in order. The
 * format chunk's fields are checked against each other, and that chunk must come before any data
 * chunk. Finally the interleaved data chunk is decoded, one float per channel per frame, through
 * the little-endian and sample helpers. A later format or data chunk replaces what an earlier one
 * set.
 */
#include "wav_reader.h"

#include <cstring>

namespace kitgen_test {
namespace {
// Builds an unsigned little-endian value from `bytes` bytes by starting at the highest address and
// shifting each lower byte in. For example {0x34, 0x12} with bytes 2 gives 0x1234. The caller must
// make sure all `bytes` bytes are in range.
std::uint32_t little(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool tagIs(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// Format 3 is read as a raw four-byte float. Integer PCM is scaled by 2^(bits-1), so 16-bit -32768
// maps to -1.0 and 32767 to just under 1.0.
float decode(const std::uint8_t* p, int formatTag, int bits)
{
    if (formatTag == 3) {
        float value;
        std::memcpy(&value, p, 4);
        return value;
    }
    if (bits == 16)
        return static_cast<float>(static_cast<std::int16_t>(little(p, 2))) / 32768.0f;
    if (bits == 24) {
        // Shifting the 24-bit value into the top of 32 bits and arithmetically back copies its
        // sign bit down, so 0xFFFFFF becomes -1 and 0x800000 becomes -8388608.
        auto raw = static_cast<std::int32_t>(little(p, 3) << 8) >> 8; // sign-extend
        return static_cast<float>(raw) / 8388608.0f;
    }
    // The division is done in double so the full 32-bit value keeps its precision before it is
    // rounded to float.
    return static_cast<float>(static_cast<std::int32_t>(little(p, 4)) / 2147483648.0);
}
} // namespace

WavContents readWav(const std::vector<std::uint8_t>& bytes)
{
    WavContents wav;
    // Returns a copy of `wav` with only `error` set beyond the fields parsed so far. Callers must
    // ignore those fields whenever `error` is not empty.
    auto fail = [&wav](const char* what) {
        wav.error = what;
        return wav;
    };

    // Twelve bytes are the minimum: "RIFF", the 32-bit size, then "WAVE".
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return fail("not a RIFF/WAVE file");
    // The RIFF size counts every byte after the first eight, so an exact match rejects files that
    // are cut short and files with trailing bytes.
    if (little(bytes.data() + 4, 4) != bytes.size() - 8)
        return fail("RIFF size does not match the file size");

    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    bool haveFormat = false;
    int blockAlign = 0;
    for (std::size_t at = 12; at < bytes.size();) {
        if (bytes.size() - at < 8)
            return fail("truncated chunk header");
        const std::uint32_t size = little(bytes.data() + at + 4, 4);
        const std::uint8_t* body = bytes.data() + at + 8;
        // This subtraction cannot wrap, because the check above guarantees at least eight bytes
        // remain from `at`.
        if (size > bytes.size() - at - 8)
            return fail("chunk runs past the end of the file");
        if (tagIs(bytes.data() + at, "fmt ")) {
            if (size < 16)
                return fail("format chunk too short");
            wav.formatTag = static_cast<int>(little(body, 2));
            wav.channels = static_cast<int>(little(body + 2, 2));
            wav.sampleRate = static_cast<int>(little(body + 4, 4));
            const std::uint32_t byteRate = little(body + 8, 4);
            blockAlign = static_cast<int>(little(body + 12, 2));
            wav.bitsPerSample = static_cast<int>(little(body + 14, 2));
            if (wav.formatTag != 1 && wav.formatTag != 3)
                return fail("neither PCM nor float");
            // PCM may be 16, 24 or 32 bits; float must be 32 bits.
            if (wav.formatTag == 1 ? (wav.bitsPerSample != 16 && wav.bitsPerSample != 24 && wav.bitsPerSample != 32)
                                   : wav.bitsPerSample != 32)
                return fail("unexpected sample size");
            // For stereo 24-bit at 44100 Hz, blockAlign must be 2*24/8 = 6 and byteRate 44100*6 =
            // 264600. Requiring at least one channel also keeps blockAlign non-zero for the
            // division below.
            if (wav.channels < 1 || blockAlign != wav.channels * wav.bitsPerSample / 8 ||
                byteRate != static_cast<std::uint32_t>(wav.sampleRate) * static_cast<std::uint32_t>(blockAlign))
                return fail("inconsistent format fields");
            haveFormat = true;
        } else if (tagIs(bytes.data() + at, "data")) {
            if (!haveFormat)
                return fail("data before format");
            data = body;
            dataSize = size;
        }
        // Chunk bodies are padded to an even length, and the pad byte is not counted in the size,
        // so a chunk of size 5 advances the position by 14.
        at += 8 + size + (size & 1u);
    }
    if (data == nullptr)
        return fail("no data chunk");
    // blockAlign is non-zero here, because a data chunk is only accepted after a valid format
    // chunk.
    if (dataSize % static_cast<std::uint32_t>(blockAlign) != 0)
        return fail("data is not a whole number of frames");

    const std::size_t frames = dataSize / static_cast<std::uint32_t>(blockAlign);
    const int sampleBytes = wav.bitsPerSample / 8;
    wav.samples.assign(static_cast<std::size_t>(wav.channels), std::vector<float>(frames));
    // Frames are interleaved: channel c of frame f starts at f*blockAlign + c*sampleBytes.
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < wav.channels; ++c)
            wav.samples[static_cast<std::size_t>(c)][f] =
                decode(data + f * static_cast<std::size_t>(blockAlign) + static_cast<std::size_t>(c * sampleBytes),
                       wav.formatTag, wav.bitsPerSample);
    return wav;
}
} // namespace kitgen_test
