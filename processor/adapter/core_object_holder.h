#pragma once

#include "runtime/core/core_object.h"

namespace patchrt {
// Holds the core object for the host adapter. It is the adapter's first base so that the core
// object exists before the framework's processor base is built from it (the buses come from the
// patch) and outlives that base on destruction. Any thread may reach the core object; what each
// of its operations allows is documented there.
class CoreObjectHolder {
public:
    explicit CoreObjectHolder(EventHandler* handler) : coreObject(handler) {}
    CoreObjectHolder(EventHandler* handler, const CoreObject::PatcherFactory& makePatcher)
        : coreObject(handler, makePatcher)
    {
    }

    CoreObject& getCoreObject() noexcept { return coreObject; }
    const CoreObject& getCoreObject() const noexcept { return coreObject; }

private:
    CoreObject coreObject;
};
} // namespace patchrt
