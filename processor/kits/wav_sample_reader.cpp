/*
 * Decodes a WAV or RF64 file from any byte source into interleaved 32-bit floats. readSamples
 * calls readLayout, which finds the first format and data chunks and fills a Layout through
 * readFormat. It then checks the frame count against the length, sample and byte limits, allocates
 * the whole block, and hands it to decode, which reads fixed-size chunks and converts each value
 * by its encoding. Every read goes through fetch, which asks the stop callback first; once it says
 * stop, the flag stays set, and failure turns later errors into Status::stopped.
 */
#include "processor/kits/wav_sample_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {
// File bytes decoded per read: small enough that a stop request waits on one read only, large
// enough that a whole kit takes a few hundred reads.
constexpr std::size_t kBytesPerRead = 1 << 16;

// The framework's integer-to-float scale, 1 / (float) 0x7fffffff, which is exactly 2^-31.
constexpr float kIntegerScale = 1.0f / static_cast<float>(0x7fffffff);

// The sub-format identifiers of WAVE_FORMAT_EXTENSIBLE, as they lie in the file.
constexpr unsigned char kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                        0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
constexpr unsigned char kFloatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                          0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
// Ambisonic B-format integer PCM, which the framework's reader also took as plain PCM.
constexpr unsigned char kAmbisonicPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11,
                                                 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00};

// The format tags readFormat accepts; any other tag is unsupported.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xfffe;

// The smallest format chunk, and the size of the extensible one.
constexpr std::uint64_t kFormatBytes = 16;
// readFormat reads at most this many bytes of a format chunk and needs all of them for the
// extensible tag.
constexpr std::uint64_t kExtensibleFormatBytes = 40;
// The ds64 chunk up to and including its sample count.
constexpr std::uint32_t kDs64Bytes = 28;

// WAV fields are little-endian, low byte first: the bytes 0x10 0x27 give 10000.
std::uint16_t u16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t u64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(u32(p)) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
}

// Chunk ids are four unterminated, case-sensitive characters.
bool isId(const unsigned char* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

// Sizes from a file may be anything up to 2^64 - 1: positions past the end saturate instead of
// wrapping round to the start.
std::uint64_t advance(std::uint64_t position, std::uint64_t by)
{
    // For example, position 100 advanced by 2^64 - 60 gives 2^64 - 1, which lies past any source,
    // so the chunk loop ends instead of revisiting earlier bytes.
    return by > std::numeric_limits<std::uint64_t>::max() - position ? std::numeric_limits<std::uint64_t>::max()
                                                                     : position + by;
}

// A chunk's body is followed by a pad byte when its length is odd.
std::uint64_t chunkEnd(std::uint64_t body, std::uint64_t length)
{
    // Body 20 with length 5 ends at 25, plus the pad byte gives 26; length 6 also ends at 26.
    return advance(advance(body, length), length & 1);
}

float fromInteger(std::uint32_t topAligned)
{
    // topAligned holds the sample in its highest bits, so every width maps to about -1 to 1;
    // 0x80000000 gives exactly -1.0.
    return static_cast<float>(static_cast<std::int32_t>(topAligned)) * kIntegerScale;
}

float finiteOrSilence(float value)
{
    // Infinities and NaNs in a float file would reach the engine as they are; they become zero
    // instead.
    return std::isfinite(value) ? value : 0.0f;
}

float narrowed(double value)
{
    // A double that is not finite or does not fit a float becomes silence, so narrowing never
    // produces an infinity.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

// Each encoding decoded by one loop of its own, so that the per-value work stays branch-free.
template <typename Convert>
void convertValues(const unsigned char* in, std::size_t count, std::size_t bytesPerValue, float* out, Convert convert)
{
    // in steps by the stored width while out steps one float, so count values of any width fill
    // count floats.
    for (std::size_t i = 0; i < count; ++i, in += bytesPerValue)
        out[i] = convert(in);
}
} // namespace

bool WavMemorySource::read(std::uint64_t position, void* destination, std::size_t count)
{
    // Ordered so that neither test can overflow; a zero count at the very end still succeeds.
    if (position > length || count > length - position)
        return false;
    if (count > 0)
        std::memcpy(destination, bytes + position, count);
    return true;
}

WavSampleReader::WavSampleReader(WavByteSource& byteSource, std::function<bool()> stop)
    : source(byteSource),
      shouldStop(stop ? std::move(stop) : [] { return false; })
{
}

WavSampleReader::Status WavSampleReader::readLayout(Layout& layout)
{
    const auto size = source.getSize();
    unsigned char header[12];
    // A source shorter than the 12-byte header is not WAV; a stop during this read reports
    // stopped.
    if (size < sizeof header || !fetch(0, header, sizeof header))
        return failure(Status::notWav);
    if (!isId(header + 8, "WAVE"))
        return Status::notWav;

    const bool rf64 = isId(header, "RF64");
    if (!rf64 && !isId(header, "RIFF"))
        return Status::notWav;

    std::uint64_t position = sizeof header;
    // The RIFF size counts from byte 8; a file shorter than it claims is handled by the min below.
    std::uint64_t riffEnd = advance(8, u32(header + 4));
    std::uint64_t rf64DataLength = 0;
    if (rf64) {
        // RF64 keeps its true sizes in a ds64 chunk that comes first; the 32-bit fields say -1.
        unsigned char ds64[8 + kDs64Bytes];
        if (!fetch(position, ds64, sizeof ds64))
            return failure(Status::notWav);
        // A ds64 chunk shorter than kDs64Bytes cannot hold the sizes read below and is rejected.
        if (!isId(ds64, "ds64") || u32(ds64 + 4) < kDs64Bytes)
            return Status::notWav;
        riffEnd = advance(8, u64(ds64 + 8));
        rf64DataLength = u64(ds64 + 16);
        // Skips the ds64 by its own stated size, padded, so scanning starts at the chunk after it.
        position = chunkEnd(position + 8, u32(ds64 + 4));
    }

    // Chunks are looked for only within both the RIFF's stated end and the real size of the
    // source.
    const auto end = std::min(riffEnd, size);
    bool haveFormat = false, haveData = false;
    std::uint64_t dataBytes = 0;
    Status formatStatus = Status::notWav;
    // Each pass moves position forward by at least the 8-byte header, or saturates past the end,
    // so the loop always ends; it also stops once both chunks are found.
    while (!(haveFormat && haveData) && position < end && end - position >= 8) {
        unsigned char chunk[8];
        if (!fetch(position, chunk, sizeof chunk))
            return failure(Status::readFailed);
        const auto body = position + 8;
        std::uint64_t length = u32(chunk + 4);

        if (isId(chunk, "data")) {
            // In RF64 the 32-bit data size is a placeholder; the ds64 value replaces it when
            // nonzero.
            if (rf64 && rf64DataLength > 0)
                length = rf64DataLength;
            // Only the first data chunk counts; a later one is skipped like any other chunk.
            if (!haveData) {
                haveData = true;
                layout.dataStart = body;
                // Whatever the header claims, only the bytes that are really there.
                dataBytes = std::min(length, size - body);
            }
        } else if (isId(chunk, "fmt ") && !haveFormat) {
            haveFormat = true;
            // The status is kept rather than returned, so a file lacking a data chunk reports
            // notWav even when its format is unsupported.
            formatStatus = readFormat(body, length, layout);
            // A stop during the format read would otherwise surface as notWav.
            if (stopRequested)
                return Status::stopped;
        }
        // Any other chunk is skipped by its stated size without being read.
        position = chunkEnd(body, length);
    }

    if (!haveFormat || !haveData)
        return Status::notWav;
    if (formatStatus != Status::ok)
        return formatStatus;

    // A trailing partial frame is dropped: 1001 data bytes of 16-bit stereo, 4 bytes per frame,
    // give 250 frames.
    layout.frames = dataBytes / layout.bytesPerFrame();
    return Status::ok;
}

WavSampleReader::Status WavSampleReader::readFormat(std::uint64_t position, std::uint64_t length, Layout& layout)
{
    // A chunk shorter than the 16 basic bytes is not a usable format chunk.
    if (length < kFormatBytes)
        return Status::notWav;

    // Zero-filled, so a chunk of 16 to 39 bytes leaves the extensible fields zero; they are read
    // only when the length is at least 40.
    unsigned char format[kExtensibleFormatBytes] = {};
    const auto count = static_cast<std::size_t>(std::min(length, kExtensibleFormatBytes));
    if (!fetch(position, format, count))
        return failure(Status::notWav);

    const auto tag = u16(format);
    const auto channels = u16(format + 2);
    const auto sampleRate = u32(format + 4);
    const auto bits = u16(format + 14);
    // Zero channels would also divide by zero in readSamples' sample-cap check.
    if (channels == 0 || sampleRate == 0 ||
        sampleRate > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return Status::unsupported;

    Encoding encoding = Encoding::integer;
    if (tag == kFormatFloat) {
        encoding = Encoding::ieeeFloat;
    } else if (tag == kFormatExtensible) {
        // The channel mask (bytes 20 to 23) names speaker positions, which a kit sample does not
        // use; the valid-bits field does not change how the samples are stored.
        if (length < kExtensibleFormatBytes)
            return Status::unsupported;
        // The sub-format identifier sits at bytes 24 to 39; the float identifier selects float
        // decoding, and the two integer identifiers keep integer decoding.
        const auto* subFormat = format + 24;
        if (std::memcmp(subFormat, kFloatGuid, 16) == 0)
            encoding = Encoding::ieeeFloat;
        else if (std::memcmp(subFormat, kPcmGuid, 16) != 0 && std::memcmp(subFormat, kAmbisonicPcmGuid, 16) != 0)
            return Status::unsupported;
    } else if (tag != kFormatPcm) {
        return Status::unsupported;
    }

    // Integer widths of 12 or 20 bits and similar are refused, which keeps bitsPerSample / 8 exact
    // in decode.
    const bool supported = encoding == Encoding::integer ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                                         : (bits == 32 || bits == 64);
    if (!supported)
        return Status::unsupported;

    // Layout is written only on success.
    layout.encoding = encoding;
    layout.channels = channels;
    layout.sampleRate = sampleRate;
    layout.bitsPerSample = bits;
    return Status::ok;
}

bool WavSampleReader::fetch(std::uint64_t position, void* destination, std::size_t count)
{
    // Asked before every read, so that a caller who wants out waits for no read at all.
    if (stopRequested || shouldStop()) {
        // The flag sticks, so after one stop every later fetch fails without asking again.
        stopRequested = true;
        return false;
    }
    return source.read(position, destination, count);
}

WavSampleReader::Status WavSampleReader::failure(Status otherwise) const
{
    // Lets a read that failed because of a stop report stopped instead of the error it would
    // otherwise give.
    return stopRequested ? Status::stopped : otherwise;
}

WavSampleReader::Status WavSampleReader::readSamples(const Limits& limits, Samples& samples)
{
    Layout layout;
    const auto status = readLayout(layout);
    if (status != Status::ok)
        return status;

    const auto channels = static_cast<std::uint64_t>(layout.channels);
    // At 48 kHz, 600 seconds allow 28,800,000 frames; dividing the sample cap by channels keeps
    // frames times channels from overflowing, and caps stereo at 115,200,000 frames.
    if (static_cast<double>(layout.frames) > limits.maxSeconds * layout.sampleRate ||
        layout.frames > limits.maxSamples / channels)
        return Status::tooLong;

    const auto count = layout.frames * channels;
    // With a full 1 GiB budget the block may hold 268,435,456 floats in all, across all channels.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(float) || count > limits.maxBytes / sizeof(float))
        return Status::overBudget;

    // nothrow, so a huge request returns outOfMemory instead of throwing into the worker.
    std::unique_ptr<float[]> data(new (std::nothrow) float[static_cast<std::size_t>(count)]);
    if (data == nullptr)
        return Status::outOfMemory;

    const auto decoded = decode(layout, data.get());
    if (decoded != Status::ok)
        return decoded;

    // Samples are filled only on success; a failed decode frees the block here.
    samples.data = std::move(data);
    samples.channels = layout.channels;
    samples.frames = layout.frames;
    samples.sampleRate = layout.sampleRate;
    return Status::ok;
}

WavSampleReader::Status WavSampleReader::decode(const Layout& layout, float* out)
{
    const auto bytesPerFrame = layout.bytesPerFrame();
    // At least one frame per read, even when a frame is wider than kBytesPerRead; 24-bit stereo, 6
    // bytes per frame, reads 10922 frames, or 65532 bytes, at a time.
    const auto framesPerRead = std::max<std::size_t>(1, kBytesPerRead / bytesPerFrame);
    const auto bytesPerValue = static_cast<std::size_t>(layout.bitsPerSample / 8);

    std::vector<unsigned char> buffer;
    // Failure to allocate the chunk buffer becomes outOfMemory instead of an exception.
    try {
        buffer.resize(framesPerRead * bytesPerFrame);
    } catch (const std::bad_alloc&) {
        return Status::outOfMemory;
    }

    for (std::uint64_t done = 0; done < layout.frames;) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(framesPerRead, layout.frames - done));
        // Each read covers whole frames only; a failed read discards the whole block.
        if (!fetch(layout.dataStart + done * bytesPerFrame, buffer.data(), frames * bytesPerFrame))
            return failure(Status::readFailed);

        const auto values = frames * static_cast<std::size_t>(layout.channels);
        const auto* in = buffer.data();
        // 64-bit floats are tested first, because both float widths share the ieeeFloat encoding.
        if (layout.encoding == Encoding::ieeeFloat && layout.bitsPerSample == 64)
            convertValues(in, values, 8, out, [](const unsigned char* p) {
                const auto bits = u64(p);
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return narrowed(value);
            });
        else if (layout.encoding == Encoding::ieeeFloat)
            convertValues(in, values, 4, out, [](const unsigned char* p) {
                const auto bits = u32(p);
                float value;
                std::memcpy(&value, &bits, sizeof value);
                return finiteOrSilence(value);
            });
        else if (bytesPerValue == 1)
            convertValues(in, values, 1, out, [](const unsigned char* p) {
                // 8-bit WAV is unsigned with 128 as zero; flipping the top bit makes it signed, so
                // 0x80 gives 0.0 and 0xFF gives about 0.992.
                return fromInteger(static_cast<std::uint32_t>(p[0] ^ 0x80u) << 24);
            });
        else if (bytesPerValue == 2)
            convertValues(in, values, 2, out,
                          [](const unsigned char* p) { return fromInteger(static_cast<std::uint32_t>(u16(p)) << 16); });
        else if (bytesPerValue == 3)
            convertValues(in, values, 3, out, [](const unsigned char* p) {
                // Three little-endian bytes shifted to the top: 00 00 80 gives 0x80000000, which
                // is -1.0; 16-bit values are shifted by 16 the same way.
                return fromInteger((static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16))
                                   << 8);
            });
        else
            convertValues(in, values, 4, out, [](const unsigned char* p) { return fromInteger(u32(p)); });

        // Each chunk's values follow the last, frame after frame, in the single block.
        out += values;
        done += frames;
    }
    return Status::ok;
}
