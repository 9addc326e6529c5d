#include "patch/subpatchers/buffer_info_subpatcher.h"

namespace patchrt {

void mainpatch::BufferInfoSubpatcher::initialize()
{
    for (int slot = 0; slot < kViewCount; ++slot)
        _views[slot].reset(new Float32Buffer(_parent->getDataRef(kFirstKitRef + slot)));
}

void mainpatch::BufferInfoSubpatcher::processDataViewUpdate(DataRefIndex index, MillisecondTime time)
{
    setCurrentTime(time);
    // The views made at initialisation follow their references in place.
    if (index >= kFirstKitRef && index < kFirstKitRef + kViewCount)
        _views[index - kFirstKitRef]->refresh();
}

void mainpatch::BufferInfoSubpatcher::allocateDataRefs()
{
    // No channel count is ever requested of these views, so this changes nothing; it keeps the
    // sizing step complete should one be.
    for (Float32BufferRef& view : _views)
        if (view)
            view->applyRequestedSize();
}

} // namespace patchrt
