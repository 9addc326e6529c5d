#include "processor/kits/kit_sample_buffer.h"

#include <cmath>
#include <new>

std::atomic<int> KitSampleBuffer::blocksAlive { 0 };

KitSampleBuffer::KitSampleBuffer (int numChannels, juce::int64 numFrames, double rate)
    : data (new float[static_cast<size_t> (numChannels * numFrames)]),
      channels (numChannels),
      frames (numFrames),
      sampleRate (rate)
{
    blocksAlive.fetch_add (1);
}

KitSampleBuffer::~KitSampleBuffer()
{
    giveBack();
}

std::unique_ptr<KitSampleBuffer> KitSampleBuffer::read (juce::AudioFormatManager& formats, const juce::File& file,
                                                        const std::function<bool()>& shouldStop)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return nullptr;

    const auto numChannels = static_cast<int> (reader->numChannels);
    const auto numFrames = reader->lengthInSamples;
    const auto rate = reader->sampleRate;
    if (numChannels <= 0 || numFrames < 0 || ! std::isfinite (rate) || rate <= 0.0)
        return nullptr;
    if (static_cast<double> (numFrames) > kMaxSeconds * rate
        || numFrames > kMaxTotalSamples / numChannels)
        return nullptr;

    std::unique_ptr<KitSampleBuffer> sample;
    juce::AudioBuffer<float> chunk;
    try
    {
        sample.reset (new KitSampleBuffer (numChannels, numFrames, rate));
        chunk.setSize (numChannels, static_cast<int> (juce::jmin<juce::int64> (kFramesPerRead, juce::jmax<juce::int64> (numFrames, 1))));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }

    float* out = sample->data.get();
    for (juce::int64 start = 0; start < numFrames; start += kFramesPerRead)
    {
        if (shouldStop())
            return nullptr;

        const auto count = static_cast<int> (juce::jmin<juce::int64> (kFramesPerRead, numFrames - start));
        if (! reader->read (chunk.getArrayOfWritePointers(), numChannels, start, count))
            return nullptr;

        for (int frame = 0; frame < count; ++frame)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const float value = chunk.getReadPointer (channel)[frame];
                *out++ = std::isfinite (value) ? value : 0.0f;
            }
        }
    }
    return sample;
}

void KitSampleBuffer::holdIn (std::shared_ptr<std::atomic<int>> held)
{
    jassert (heldIn == nullptr);
    heldIn = std::move (held);
    heldIn->fetch_add (1);
}

void KitSampleBuffer::giveBack()
{
    if (data != nullptr)
        blocksAlive.fetch_sub (1);
    data.reset();
    if (heldIn != nullptr)
    {
        heldIn->fetch_sub (1);
        heldIn.reset();
    }
}
