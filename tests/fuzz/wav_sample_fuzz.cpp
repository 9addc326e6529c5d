// Feeds arbitrary bytes to the kit worker's sample reading as the worker runs it on every sample of
// a kit (header, chunks, sizes, formats, conversion), with the worker's limits and a whole kit's
// budget. What would reach the patch must be finite, and never more than the input holds.
#include "processor/kits/kit_sample_buffer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WavMemorySource source(data, size);
    const auto result = KitSampleBuffer::read(
        source, [] { return false; }, KitSampleBuffer::kKitBudgetBytes);
    if ((result.sample != nullptr) != (result.status == WavSampleReader::Status::ok))
        std::abort();
    if (result.sample == nullptr)
        return 0;

    // Every input byte makes at most one float: 8-bit samples are the smallest.
    const auto& sample = *result.sample;
    if (sample.getNumChannels() <= 0 || !(sample.getSampleRate() > 0.0) ||
        sample.getSizeInBytes() > 4 * static_cast<std::uint64_t>(size))
        std::abort();

    const auto* values = reinterpret_cast<const float*>(sample.getData());
    const auto count = sample.getSizeInBytes() / sizeof(float);
    for (std::uint64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            std::abort();
    return 0;
}
