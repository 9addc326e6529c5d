#pragma once

#include "patch/subpatcher_frame.h"

namespace patchrt {

// Keeps one view on each of the 28 kit sample references.
class mainpatch::BufferInfoSubpatcher : public mainpatch::SubpatcherFrame {
public:
    // First step of the main patcher's data-reference sizing.
    void allocateDataRefs();
};

class mainpatch::Subpatcher_284 final : public mainpatch::BufferInfoSubpatcher {};

} // namespace patchrt
