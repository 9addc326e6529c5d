#pragma once

#include "processor/kits/wav_sample_reader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// One kit sample decoded into the block the patch engine reads: 32-bit floats, interleaved frame
// by frame. Made on the kit loading worker; once handed to the engine it is owned by the release
// callback that went with it, which gives it back (frees the block) when the engine releases or
// replaces it on the audio thread, or drops it unreleased when the engine itself is destroyed.
// Either way the block is freed exactly once and the counter it was held in goes down by one.
class KitSampleBuffer {
public:
    // A one-shot is seconds long; anything past ten minutes is not a kit sample, and reading it
    // would hold hundreds of megabytes per slot.
    static constexpr double kMaxSeconds = 600.0;
    // The most samples one slot may hold whatever its header claims: ten minutes of stereo at
    // 192 kHz, so a file with an absurd rate or channel count cannot make the worker allocate
    // without bound.
    static constexpr std::uint64_t kMaxTotalSamples = static_cast<std::uint64_t>(kMaxSeconds * 192000.0 * 2.0);
    // The most decoded sample memory one kit may take, all its samples together: far beyond any
    // real kit, and a bound on what one instance can be made to hold.
    static constexpr std::uint64_t kKitBudgetBytes = std::uint64_t{1} << 30;

    struct ReadResult {
        std::unique_ptr<KitSampleBuffer> sample;
        WavSampleReader::Status status = WavSampleReader::Status::notWav;
    };

    // Decodes the WAV file `file`, opened only when it is a regular file. No sample when it is
    // not one, cannot be opened or read, is not a WAV file the reader decodes, is too long, would
    // take more than `budgetBytes`, memory runs out or `shouldStop` turns true before a read.
    static ReadResult read(const juce::File& file, const std::function<bool()>& shouldStop, std::uint64_t budgetBytes);
    // The same from any source of bytes.
    static ReadResult read(WavByteSource& source, const std::function<bool()>& shouldStop, std::uint64_t budgetBytes);

    ~KitSampleBuffer();
    KitSampleBuffer(const KitSampleBuffer&) = delete;
    KitSampleBuffer& operator=(const KitSampleBuffer&) = delete;

    char* getData() const { return reinterpret_cast<char*>(data.get()); }
    std::uint64_t getSizeInBytes() const { return static_cast<std::uint64_t>(channels) * frames * sizeof(float); }
    int getNumChannels() const { return channels; }
    std::uint64_t getNumFrames() const { return frames; }
    double getSampleRate() const { return sampleRate; }

    // Counts this block in `held` until it is given back.
    void holdIn(std::shared_ptr<std::atomic<int>> held);
    // Frees the block and takes it out of its counter; later calls do nothing.
    void giveBack();

    // Blocks made and not yet freed, by every kit manager in the process: zero once every engine
    // and manager is gone, or a block leaked. For leak checks that do without a leak detector.
    static int getNumBlocksAlive() { return blocksAlive.load(); }

private:
    explicit KitSampleBuffer(WavSampleReader::Samples decoded);

    std::unique_ptr<float[]> data;
    int channels;
    std::uint64_t frames;
    double sampleRate;
    std::shared_ptr<std::atomic<int>> heldIn;

    static std::atomic<int> blocksAlive;
};

// Lowers the kit budget until cleared, so that tests can go past it with small files.
void overrideKitBudgetForTests(std::uint64_t budgetBytes);
void clearKitBudgetOverrideForTests();
// The budget in force: kKitBudgetBytes unless a test lowered it.
std::uint64_t getKitBudgetBytes();
