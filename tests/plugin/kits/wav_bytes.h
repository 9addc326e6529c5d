#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tromvelix::test::wav {
// WAV files put together byte by byte, so that a test can build what no writer would: sizes
// that lie, chunks in odd places, formats nobody uses.

inline std::string u16(std::uint16_t v)
{
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

inline std::string u32(std::uint32_t v)
{
    return u16(static_cast<std::uint16_t>(v & 0xffff)) + u16(static_cast<std::uint16_t>(v >> 16));
}

inline std::string u64(std::uint64_t v)
{
    return u32(static_cast<std::uint32_t>(v & 0xffffffffu)) + u32(static_cast<std::uint32_t>(v >> 32));
}

// A chunk: id, length (the body's unless `statedLength` says otherwise), body, and the pad byte
// after a body of odd length.
inline std::string chunk(const std::string& id, const std::string& body, std::optional<std::uint32_t> statedLength = {})
{
    auto bytes = id + u32(statedLength.value_or(static_cast<std::uint32_t>(body.size()))) + body;
    if (body.size() % 2 != 0)
        bytes += '\0';
    return bytes;
}

// "RIFF", the size of what follows (unless `statedSize` says otherwise), "WAVE", the chunks.
inline std::string riffWave(const std::string& chunks, std::optional<std::uint32_t> statedSize = {})
{
    return "RIFF" + u32(statedSize.value_or(static_cast<std::uint32_t>(chunks.size() + 4))) + "WAVE" + chunks;
}

// "RF64" with a ds64 chunk giving the true sizes; the 32-bit fields say -1, as the format has it.
inline std::string rf64Wave(const std::string& formatChunk, const std::string& samples)
{
    const auto dataChunk = "data" + u32(0xffffffffu) + samples;
    const auto ds64 =
        chunk("ds64", u64(4 + 36 + formatChunk.size() + dataChunk.size()) + u64(samples.size()) + u64(0) + u32(0));
    return "RF64" + u32(0xffffffffu) + "WAVE" + ds64 + formatChunk + dataChunk;
}

inline std::string formatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(rate * blockAlign) + u16(blockAlign) + u16(bits));
}

enum class SubFormat { pcm, ieeeFloat, other };

inline std::string extensibleFormatChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                         std::uint32_t channelMask, SubFormat subFormat)
{
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const std::uint32_t code = subFormat == SubFormat::pcm ? 1 : subFormat == SubFormat::ieeeFloat ? 3 : 0x55;
    const std::string guidTail("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    return chunk("fmt ", u16(0xfffe) + u16(channels) + u32(rate) + u32(rate * blockAlign) + u16(blockAlign) +
                             u16(bits) + u16(22) + u16(bits) + u32(channelMask) + u32(code) + guidTail);
}

// Little-endian 16-bit samples.
inline std::string pcm16(std::initializer_list<std::int16_t> values)
{
    std::string bytes;
    for (const auto v : values)
        bytes += u16(static_cast<std::uint16_t>(v));
    return bytes;
}

// A 152-byte file that plays as 32 frames of mono silence and ends in a "smpl" chunk that claims
// almost 2 GiB and fifty million loops: a reader that parses the chunk's loops is busy for minutes.
inline std::string sampleWithEndlessLoops()
{
    std::string smpl;
    for (int field = 0; field < 7; ++field)
        smpl += u32(0);
    smpl += u32(50000000) + u32(0); // loops, sampler data
    return riffWave(formatChunk(1, 1, 48000, 16) + chunk("data", std::string(64, '\0')) +
                    chunk("smpl", smpl, 0x7ffffff0u));
}

// A 44-byte header whose data chunk claims 230.4 million frames of 16-bit mono at 384 kHz (ten
// minutes, 921.6 MB as floats), followed by `frames` real frames.
inline std::string headerClaimingTenMinutes(int frames)
{
    const std::uint32_t claimed = 230400000u * 2u;
    return riffWave(formatChunk(1, 1, 384000, 16) + "data" + u32(claimed) +
                        std::string(static_cast<size_t>(frames) * 2, '\x10'),
                    36 + claimed);
}
} // namespace tromvelix::test::wav
