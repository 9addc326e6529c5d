#include "runtime/core/core_object.h"

#include "patch/main/mainpatch.h"

namespace patchrt {

// The core object as the plug-in uses it: with the generated main patcher installed.
CoreObject::CoreObject(EventHandler* handler)
    : CoreObject(handler, [] { return static_cast<PatcherInterface*>(new mainpatch()); })
{
}

} // namespace patchrt
