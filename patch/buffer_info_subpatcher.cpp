#include "patch/buffer_info_subpatcher.h"

namespace patchrt {

void mainpatch::BufferInfoSubpatcher::allocateDataRefs()
{
    // The stage's own sizing plugs in here.
}

} // namespace patchrt
