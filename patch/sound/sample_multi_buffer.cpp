/*
 * Copies the 28 kit reference pointers into an array taken from the platform allocator and wraps
 * it in a group with entry 0 selected.
 */
#include "patch/sound/sample_multi_buffer.h"

#include "runtime/core/platform_interface.h"

namespace patchrt {

DataRefGroup makeSampleMultiBuffer(DataRef* const (&refs)[kKitSlotCount])
{
    auto** array = static_cast<DataRef**>(platformInterface->malloc(kKitSlotCount * sizeof(DataRef*)));
    for (int i = 0; i < kKitSlotCount; ++i)
        array[i] = refs[i];
    return DataRefGroup(array, kKitSlotCount, 0);
}

} // namespace patchrt
