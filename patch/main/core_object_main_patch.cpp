#include "runtime/core_object.h"

#include "patch/mainpatch.h"

namespace patchrt {

// The core object as the plug-in uses it: with the generated main patcher installed.
CoreObject::CoreObject(EventHandler* handler)
    : CoreObject(handler, [] { return static_cast<PatcherInterface*>(new mainpatch()); })
{
}

} // namespace patchrt
