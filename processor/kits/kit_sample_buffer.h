#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <memory>

// One kit sample decoded into the block the patch engine reads: 32-bit floats, interleaved frame
// by frame. Made on the kit loading worker; once handed to the engine it is owned by the release
// callback that went with it, which gives it back (frees the block) when the engine releases or
// replaces it on the audio thread, or drops it unreleased when the engine itself is destroyed.
// Either way the block is freed exactly once and the counter it was held in goes down by one.
class KitSampleBuffer
{
public:
    // A one-shot is seconds long; anything past ten minutes is not a kit sample, and reading it
    // would hold hundreds of megabytes per slot.
    static constexpr double kMaxSeconds = 600.0;
    // The most samples one slot may hold whatever its header claims: ten minutes of stereo at
    // 192 kHz, so a file with an absurd rate or channel count cannot make the worker allocate
    // without bound.
    static constexpr juce::int64 kMaxTotalSamples = static_cast<juce::int64> (kMaxSeconds * 192000.0 * 2.0);
    // Frames read per step, so that a stop request is seen within a fraction of a second even in
    // the middle of a long file.
    static constexpr int kFramesPerRead = 1 << 16;

    // Decodes `file` with the first format of `formats` that opens it. Nothing when no format
    // opens it, its header is unusable (no channels, no positive rate), it is too long, the
    // read fails, memory runs out or `shouldStop` turns true between two reads. Samples that are
    // not finite become silence: one of them would poison its group's filter.
    static std::unique_ptr<KitSampleBuffer> read (juce::AudioFormatManager& formats, const juce::File& file,
                                                  const std::function<bool()>& shouldStop);

    ~KitSampleBuffer();
    KitSampleBuffer (const KitSampleBuffer&) = delete;
    KitSampleBuffer& operator= (const KitSampleBuffer&) = delete;

    char* getData() const { return reinterpret_cast<char*> (data.get()); }
    juce::uint64 getSizeInBytes() const { return static_cast<juce::uint64> (channels * frames) * sizeof (float); }
    int getNumChannels() const { return channels; }
    juce::int64 getNumFrames() const { return frames; }
    double getSampleRate() const { return sampleRate; }

    // Counts this block in `held` until it is given back.
    void holdIn (std::shared_ptr<std::atomic<int>> held);
    // Frees the block and takes it out of its counter; later calls do nothing.
    void giveBack();

    // Blocks made and not yet freed, by every kit manager in the process: zero once every engine
    // and manager is gone, or a block leaked. For leak checks that do without a leak detector.
    static int getNumBlocksAlive() { return blocksAlive.load(); }

private:
    KitSampleBuffer (int channels, juce::int64 frames, double sampleRate);

    std::unique_ptr<float[]> data;
    int channels;
    juce::int64 frames;
    double sampleRate;
    std::shared_ptr<std::atomic<int>> heldIn;

    static std::atomic<int> blocksAlive;
};
