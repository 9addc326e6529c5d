/*
 * Resizes a sample buffer through the platform's realloc, zeroing only the samples past oldCount.
 */
#include "runtime/engine/resize_signal.h"

#include "runtime/core/platform_interface.h"

namespace patchrt {

SampleValue* resizeSignal(SampleValue* signal, Index oldCount, Index newCount)
{
    auto* resized = static_cast<SampleValue*>(platformInterface->realloc(signal, newCount * sizeof(SampleValue)));
    for (Index i = oldCount; i < newCount; ++i)
        resized[i] = 0;
    return resized;
}

} // namespace patchrt
