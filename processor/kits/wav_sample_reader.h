#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Where the WAV reader takes its bytes from: a file on disk for the kit worker, memory for tests
// and the fuzzer. The size is known up front, and every read the reader makes lies inside it.
class WavByteSource {
public:
    virtual ~WavByteSource() = default;
    virtual std::uint64_t getSize() const = 0;
    // Copies exactly `count` bytes from `position`; false when they cannot all be read.
    virtual bool read(std::uint64_t position, void* destination, std::size_t count) = 0;
};

// Bytes already in memory, not copied: they must outlive the source.
class WavMemorySource : public WavByteSource {
public:
    WavMemorySource(const void* data, std::size_t size) : bytes(static_cast<const unsigned char*>(data)), length(size)
    {
    }
    std::uint64_t getSize() const override { return length; }
    bool read(std::uint64_t position, void* destination, std::size_t count) override;

private:
    const unsigned char* bytes;
    std::size_t length;
};

// A bounded reader for the WAV files of a kit: RIFF/WAVE and RF64; integer PCM of 8 (unsigned),
// 16, 24 and 32 bits and IEEE float of 32 and 64 bits; WAVE_FORMAT_EXTENSIBLE with either subtype,
// its channel mask ignored (the channels are taken as plain interleaved channels).
//
// Nothing in a file is trusted. Only the "fmt " and "data" chunks are read; every other chunk is
// stepped over by its stated size without a byte of it being looked at. Every read is bounded by
// the real size of the source, so a header's frame count never makes the reader allocate or read
// more than the file holds. `shouldStop` is asked before every read, so a caller that wants out is
// never held for longer than one read, however the file is built.
//
// Integers become floats exactly as the plug-in framework's reader made them, so samples sound
// bit for bit as they did: the value is placed in the top bits of a 32-bit integer, converted to
// float and scaled by 1 / 2^31 (8-bit samples are unsigned, centred on 128). Float samples are
// taken as they are; doubles are narrowed to float. A sample that is not finite, or a double
// beyond the range of float, becomes 0: one of them would poison the filter of its group.
// Any thread; nothing here is shared.
class WavSampleReader {
public:
    enum class Encoding { integer, ieeeFloat };

    // What the header says about the samples, with the frame count cut down to what the file holds.
    struct Layout {
        Encoding encoding = Encoding::integer;
        int channels = 0;
        std::uint32_t sampleRate = 0;
        int bitsPerSample = 0;
        std::uint64_t dataStart = 0;
        std::uint64_t frames = 0;

        std::size_t bytesPerFrame() const
        {
            return static_cast<std::size_t>(channels) * static_cast<std::size_t>(bitsPerSample / 8);
        }
    };

    // Bounds the caller puts on one sample before any memory is taken for it.
    struct Limits {
        double maxSeconds = 0;
        // Channels times frames.
        std::uint64_t maxSamples = 0;
        // Room left for the decoded floats.
        std::uint64_t maxBytes = 0;
    };

    enum class Status {
        ok,
        notWav,      // no RIFF/WAVE or RF64 structure with a usable "fmt " and "data"
        unsupported, // a well-formed file in an encoding the reader does not decode
        tooLong,     // past Limits::maxSeconds or Limits::maxSamples
        overBudget,  // past Limits::maxBytes
        stopped,     // `shouldStop` turned true
        readFailed,  // the source failed to deliver bytes it claims to hold
        outOfMemory
    };

    // The decoded sample: channels × frames floats, interleaved frame by frame.
    struct Samples {
        std::unique_ptr<float[]> data;
        int channels = 0;
        std::uint64_t frames = 0;
        double sampleRate = 0;
    };

    WavSampleReader(WavByteSource& source, std::function<bool()> shouldStop);

    // Finds the format and the sample data.
    Status readLayout(Layout& layout);
    // Reads the layout, checks it against `limits`, then decodes every frame the file holds.
    Status readSamples(const Limits& limits, Samples& samples);

private:
    Status readFormat(std::uint64_t position, std::uint64_t length, Layout& layout);
    Status decode(const Layout& layout, float* out);
    // Reads from the source unless a stop was asked for; false when either stops it.
    bool fetch(std::uint64_t position, void* destination, std::size_t count);
    // `otherwise`, unless the reason a read failed is a stop request.
    Status failure(Status otherwise) const;

    WavByteSource& source;
    std::function<bool()> shouldStop;
    bool stopRequested = false;
};
