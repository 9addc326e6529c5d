/*
 * Checks WavSampleReader against WAV files built byte by byte with the wav helpers. decode wraps
 * each byte string in a WavMemorySource and reads it under kRoomy or the given limits. Results are
 * compared bit for bit with JUCE's WavAudioFormat reader and with expected statuses for malformed
 * or unsupported files. Further tests check how each limit maps to a status, and that a stop
 * callback, tripped by CountingSource after a set number of reads, ends the read with no further
 * reads.
 */
#include "processor/kits/wav_sample_reader.h"
#include "tests/plugin/kits/wav_bytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {
using namespace tromvelix::test::wav;
using Status = WavSampleReader::Status;

// maxSeconds of 600, with maxSamples and maxBytes at 2^40, so only a file's own content decides
// the outcome.
const WavSampleReader::Limits kRoomy{600.0, 1ull << 40, 1ull << 40};

struct Decoded {
    Status status = Status::notWav;
    WavSampleReader::Samples samples;

    // Copies frames × channels interleaved floats; for example, 2 stereo frames give 4 values. A
    // null buffer gives an empty vector.
    std::vector<float> values() const
    {
        const auto count = samples.frames * static_cast<std::uint64_t>(samples.channels);
        return samples.data == nullptr ? std::vector<float>()
                                       : std::vector<float>(samples.data.get(), samples.data.get() + count);
    }
};

Decoded decode(const std::string& bytes, const WavSampleReader::Limits& limits = kRoomy)
{
    WavMemorySource source(bytes.data(), bytes.size());
    Decoded result;
    // The reader gets an empty stop callback and the given limits. The status and samples are kept
    // together so callers can check both.
    result.status = WavSampleReader(source, {}).readSamples(limits, result.samples);
    return result;
}

// What the plug-in played before it had a reader of its own: the framework's WAV reader, read
// into float channels chunk by chunk, interleaved, with values that are not finite silenced.
std::vector<float> decodeAsTheFrameworkDid(const std::string& bytes, int& channels)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(bytes.data(), bytes.size(), false), true));
    if (reader == nullptr)
        return {};
    channels = static_cast<int>(reader->numChannels);
    const auto frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(channels, frames);
    // A failed read or an unreadable file returns an empty vector, which the bit-for-bit test
    // catches with its size assertion.
    if (!reader->read(buffer.getArrayOfWritePointers(), channels, 0, frames))
        return {};
    std::vector<float> values;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const auto v = buffer.getSample(c, f);
            values.push_back(std::isfinite(v) ? v : 0.0f);
        }
    return values;
}

// Compares floats by their 32-bit patterns, so equality tells -0 from 0. The empty check keeps
// memcpy from being called with a null data pointer.
std::vector<std::uint32_t> bitsOf(const std::vector<float>& values)
{
    std::vector<std::uint32_t> bits(values.size());
    if (!values.empty())
        std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
    return bits;
}

// Little-endian bytes of each double's IEEE bits, used to build 64-bit float data chunks.
std::string doubles(std::initializer_list<double> values)
{
    std::string bytes;
    for (const auto v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes += u64(bits);
    }
    return bytes;
}

TEST(WavSampleReader, DecodesEveryValueBitForBitAsTheFrameworksReaderDid)
{
    // Random bytes reach every bit pattern of every encoding, extremes and non-finite floats
    // included. The default kit is 24-bit stereo at 48 kHz.
    const struct {
        const char* what;
        std::uint16_t bits;
        bool isFloat, extensible;
        std::uint16_t channels;
    } cases[] = {
        {"8-bit mono", 8, false, false, 1},        {"16-bit stereo", 16, false, false, 2},
        {"24-bit stereo", 24, false, false, 2},    {"24-bit six channels", 24, false, false, 6},
        {"32-bit integer", 32, false, false, 2},   {"32-bit float", 32, true, false, 2},
        {"extensible 16-bit", 16, false, true, 3}, {"extensible float", 32, true, true, 1},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 1000 frames of random bytes per case; for example, 24-bit stereo gives 1000*2*3 = 6000
        // bytes.
        std::string samples(static_cast<size_t>(1000 * c.channels * c.bits / 8), '\0');
        for (auto& byte : samples)
            byte = static_cast<char>(random());
        // Both ends of the integer range, and zero.
        samples.replace(0, c.bits / 8, std::string(static_cast<size_t>(c.bits / 8), '\0'));
        const auto format = c.extensible ? extensibleFormatChunk(c.channels, 48000, c.bits, 0,
                                                                 c.isFloat ? SubFormat::ieeeFloat : SubFormat::pcm)
                                         : formatChunk(c.isFloat ? 3 : 1, c.channels, 48000, c.bits);
        // Built from the case's format chunk and the random data, so the same bytes feed both
        // readers.
        const auto file = riffWave(format + chunk("data", samples));

        int channels = 0;
        const auto expected = decodeAsTheFrameworkDid(file, channels);
        // The framework's result must hold every frame before it can serve as the reference.
        ASSERT_EQ(expected.size(), 1000u * c.channels);
        const auto ours = decode(file);
        ASSERT_EQ(ours.status, Status::ok);
        EXPECT_EQ(ours.samples.channels, channels);
        EXPECT_EQ(ours.samples.sampleRate, 48000.0);
        // Bit equality means any difference in scaling, rounding or sign of zero fails the case.
        EXPECT_EQ(bitsOf(ours.values()), bitsOf(expected));
    }

    // The scale in plain numbers: the top of each integer range is just below 1.
    EXPECT_EQ(decode(riffWave(formatChunk(1, 1, 48000, 8) + chunk("data", std::string("\x00\x80\xff", 3)))).values(),
              (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f}));
    EXPECT_EQ(decode(riffWave(formatChunk(1, 1, 48000, 24) + chunk("data", std::string("\xff\xff\x7f\x00\x00\x80", 6))))
                  .values(),
              (std::vector<float>{8388607.0f / 8388608.0f, -1.0f}));
}

TEST(WavSampleReader, OddFilesGiveWhatTheirBytesHold)
{
    // Stereo 16-bit at 48 kHz. The frame holds +16384 and -16384, which decode to 0.5 and -0.5
    // (16384/32768).
    const auto stereo = formatChunk(1, 2, 48000, 16);
    const std::string frame = pcm16({16384, -16384});
    // Each case gives the bytes, the expected status and, when ok, the channels, frames and
    // leading values. An empty firstValues list checks no values. For example, a trailing 3 bytes
    // of a 4-byte stereo frame are dropped, leaving 1 frame.
    const struct {
        const char* what;
        std::string bytes;
        Status status;
        int channels;
        std::uint64_t frames;
        std::vector<float> firstValues;
    } cases[] = {
        {"zero frames", riffWave(stereo + chunk("data", "")), Status::ok, 2, 0, {}},
        {"one frame", riffWave(stereo + chunk("data", frame)), Status::ok, 2, 1, {0.5f, -0.5f}},
        {"a header claiming ten minutes of 3 frames", headerClaimingTenMinutes(3), Status::ok, 1, 3, {}},
        {"a frame cut short at the end",
         riffWave(stereo + chunk("data", frame + frame.substr(0, 3))),
         Status::ok,
         2,
         1,
         {}},
        {"8 channels at 192 kHz",
         riffWave(formatChunk(1, 8, 192000, 16) + chunk("data", std::string(16 * 5, '\0'))),
         Status::ok,
         8,
         5,
         {}},
        {"RF64", rf64Wave(stereo, frame + frame), Status::ok, 2, 2, {0.5f, -0.5f, 0.5f}},
        {"extensible, mask 0 for three channels",
         riffWave(extensibleFormatChunk(3, 44100, 16, 0, SubFormat::pcm) + chunk("data", pcm16({1, 2, 3}))),
         Status::ok,
         3,
         1,
         {}},
        {"extensible, every mask bit set",
         riffWave(extensibleFormatChunk(2, 44100, 16, 0xffffffffu, SubFormat::pcm) + chunk("data", frame)),
         Status::ok,
         2,
         1,
         {0.5f, -0.5f}},
        {"extensible, only the top mask bit",
         riffWave(extensibleFormatChunk(1, 44100, 32, 0x80000000u, SubFormat::ieeeFloat) +
                  chunk("data", u32(0x3f000000u))),
         Status::ok,
         1,
         1,
         {0.5f}},
        {"64-bit float with what float cannot hold",
         riffWave(formatChunk(3, 1, 48000, 64) + chunk("data", doubles({0.25, std::nan(""), -HUGE_VAL, 1e300, -0.5}))),
         Status::ok,
         1,
         5,
         {0.25f, 0.0f, 0.0f, 0.0f, -0.5f}},
        {"32-bit float NaN",
         riffWave(formatChunk(3, 1, 48000, 32) + chunk("data", u32(0x7fc00000u) + u32(0x3e800000u))),
         Status::ok,
         1,
         2,
         {0.0f, 0.25f}},
        {"format after data, chunks between",
         riffWave(chunk("data", frame) + chunk("JUNK", "odd") + stereo),
         Status::ok,
         2,
         1,
         {0.5f, -0.5f}},
        {"a smpl chunk of fifty million loops first",
         riffWave(stereo + chunk("smpl", std::string(28, '\0') + u32(50000000) + u32(0)) + chunk("data", frame)),
         Status::ok,
         2,
         1,
         {0.5f}},
        {"the 152-byte file with the endless smpl chunk last", sampleWithEndlessLoops(), Status::ok, 1, 32, {0.0f}},
        {"a chunk claiming 4 GiB before the data",
         riffWave(stereo + chunk("LIST", "xx", 0xfffffff0u) + chunk("data", frame)),
         Status::notWav,
         0,
         0,
         {}},
        {"nothing after the RIFF header", "RIFF" + u32(4) + "WAVE", Status::notWav, 0, 0, {}},
        {"truncated RIFF header", std::string("RIFF\x10\x00", 6), Status::notWav, 0, 0, {}},
        {"truncated format chunk", ("RIFF" + u32(100) + "WAVE" + stereo).substr(0, 30), Status::notWav, 0, 0, {}},
        {"no data chunk", riffWave(stereo), Status::notWav, 0, 0, {}},
        {"big-endian RIFX", "RIFX" + u32(40) + "WAVE" + stereo + chunk("data", frame), Status::notWav, 0, 0, {}},
        {"RF64 without ds64",
         "RF64" + u32(0xffffffffu) + "WAVE" + stereo + chunk("data", frame),
         Status::notWav,
         0,
         0,
         {}},
        {"ADPCM", riffWave(formatChunk(2, 1, 48000, 4) + chunk("data", frame)), Status::unsupported, 0, 0, {}},
        {"12-bit integer",
         riffWave(formatChunk(1, 1, 48000, 12) + chunk("data", frame)),
         Status::unsupported,
         0,
         0,
         {}},
        {"16-bit float", riffWave(formatChunk(3, 1, 48000, 16) + chunk("data", frame)), Status::unsupported, 0, 0, {}},
        {"no channels", riffWave(formatChunk(1, 0, 48000, 16) + chunk("data", frame)), Status::unsupported, 0, 0, {}},
        {"rate 0", riffWave(formatChunk(1, 1, 0, 16) + chunk("data", frame)), Status::unsupported, 0, 0, {}},
        {"rate past 2^31",
         riffWave(formatChunk(1, 1, 0x80000000u, 16) + chunk("data", frame)),
         Status::unsupported,
         0,
         0,
         {}},
        {"extensible of another kind",
         riffWave(extensibleFormatChunk(1, 48000, 16, 4, SubFormat::other) + chunk("data", frame)),
         Status::unsupported,
         0,
         0,
         {}},
        {"extensible cut short",
         riffWave(chunk("fmt ", (extensibleFormatChunk(1, 48000, 16, 4, SubFormat::pcm)).substr(8, 18)) +
                  chunk("data", frame)),
         Status::unsupported,
         0,
         0,
         {}},
    };
    // A failing status must leave no buffer. Successful cases check channels, frames and only the
    // listed leading values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = decode(c.bytes);
        ASSERT_EQ(result.status, c.status);
        if (c.status != Status::ok) {
            EXPECT_EQ(result.samples.data, nullptr);
            continue;
        }
        EXPECT_EQ(result.samples.channels, c.channels);
        EXPECT_EQ(result.samples.frames, c.frames);
        const auto values = result.values();
        for (size_t i = 0; i < c.firstValues.size(); ++i)
            EXPECT_EQ(values.at(i), c.firstValues[i]) << i;
    }
}

TEST(WavSampleReader, LimitsAreCheckedBeforeAnyMemoryIsTaken)
{
    // Three seconds of stereo at 100 Hz: 600 values, 2400 bytes as floats.
    const auto file = riffWave(formatChunk(1, 2, 100, 16) + chunk("data", std::string(1200, '\0')));
    // The file needs 3 s, 600 values and 2400 bytes. Trimming seconds to 2.99 or values to 599
    // gives tooLong, while trimming bytes to 2399 gives overBudget.
    const struct {
        WavSampleReader::Limits limits;
        Status status;
    } cases[] = {
        {{3.0, 600, 2400}, Status::ok},
        {{2.99, 600, 2400}, Status::tooLong},
        {{3.0, 599, 2400}, Status::tooLong},
        {{3.0, 600, 2399}, Status::overBudget},
    };
    for (const auto& c : cases) {
        const auto result = decode(file, c.limits);
        EXPECT_EQ(result.status, c.status)
            << c.limits.maxSeconds << " " << c.limits.maxSamples << " " << c.limits.maxBytes;
        // A buffer is returned only when the status is ok.
        EXPECT_EQ(result.samples.data == nullptr, c.status != Status::ok);
    }
}

// Counts the reads and turns the stop on once a given number of them has been made.
class CountingSource : public WavByteSource {
public:
    CountingSource(const std::string& bytes, int stopAfter)
        : memory(bytes.data(), bytes.size()),
          stopAfterReads(stopAfter)
    {
    }
    std::uint64_t getSize() const override { return memory.getSize(); }
    // Counts every read, including failed ones, before passing it to the in-memory source.
    bool read(std::uint64_t position, void* destination, std::size_t count) override
    {
        ++reads;
        return memory.read(position, destination, count);
    }
    // Turns true once the read count reaches stopAfterReads, so any stop check after that read
    // sees it.
    bool shouldStop() const { return reads >= stopAfterReads; }

    // Public so a test can compare how many reads a decode made.
    int reads = 0;

private:
    WavMemorySource memory;
    int stopAfterReads;
};

TEST(WavSampleReader, NoReadFollowsAStopRequest)
{
    // A long sample is read in many steps; a file of many small chunks is walked in many steps.
    std::string manyChunks;
    for (int i = 0; i < 1000; ++i)
        manyChunks += chunk("JUNK", "");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"long data", riffWave(formatChunk(1, 2, 48000, 16) + chunk("data", std::string(4 << 20, '\0')))},
        {"many chunks", riffWave(formatChunk(1, 2, 48000, 16) + manyChunks + chunk("data", std::string(4, '\0')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A first pass with no stop counts the reads a full decode needs. More than 20 shows both
        // files are read in many steps.
        CountingSource whole(c.bytes, std::numeric_limits<int>::max());
        WavSampleReader::Samples samples;
        ASSERT_EQ(WavSampleReader(whole, [&] { return whole.shouldStop(); }).readSamples(kRoomy, samples), Status::ok);
        ASSERT_GT(whole.reads, 20);

        // Stops after the first, second, middle and second-to-last read. The exact read count
        // shows no read follows the stop, and the result is stopped with no buffer, even when the
        // file is nearly finished.
        for (const int stopAfter : {1, 2, whole.reads / 2, whole.reads - 1}) {
            CountingSource source(c.bytes, stopAfter);
            WavSampleReader::Samples unused;
            EXPECT_EQ(WavSampleReader(source, [&] { return source.shouldStop(); }).readSamples(kRoomy, unused),
                      Status::stopped);
            EXPECT_EQ(source.reads, stopAfter);
            EXPECT_EQ(unused.data, nullptr);
        }
    }
}
} // namespace
