#pragma once

#include "patch/subpatchers/subpatcher_frame.h"

#include "runtime/data/data_views.h"

namespace patchrt {

// Keeps one view on each of the 28 kit sample references. Building them types every untyped kit
// reference as a 32-bit float audio buffer, which is what lets the engine accept kit samples
// for all 28 slots.
class mainpatch::BufferInfoSubpatcher : public mainpatch::SubpatcherFrame {
public:
    static constexpr int kViewCount = 28;

    void initialize() override;
    void processDataViewUpdate(DataRefIndex index, MillisecondTime time) override;
    // First step of the main patcher's data-reference sizing.
    void allocateDataRefs();

    const InterleavedAudioBuffer<float>* view(int slot) const { return _views[slot].get(); }

private:
    Float32BufferRef _views[kViewCount];
};

class mainpatch::Subpatcher_284 final : public mainpatch::BufferInfoSubpatcher {};

} // namespace patchrt
