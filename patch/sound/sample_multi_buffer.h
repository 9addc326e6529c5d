#pragma once

#include "runtime/data/data_ref.h"

namespace patchrt {

constexpr int kKitSlotCount = 28;

// The set of the 28 kit sample references a voice selects from; entry i is the i-th
// pointer given, entry 0 selected.
DataRefGroup makeSampleMultiBuffer(DataRef* const (&refs)[kKitSlotCount]);

} // namespace patchrt
