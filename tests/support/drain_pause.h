#pragma once

#include <functional>

#include "runtime/parameters/parameter_interface_async.h"
#include "runtime/parameters/parameter_interface_async_impl.h"
#include "runtime/parameters/shadow_value.h"

namespace tromvelix::test {

// Holds the drain of a host-side parameter interface (the one every host thread may set) between
// its check of each parameter report and the keeping of the report's value: `pause` runs there
// with the report's parameter. An empty `pause` lets the drain run straight through again.
inline void setDrainPause(patchrt::ParameterEventInterface& parameters,
                          std::function<void(patchrt::ParameterIndex)> pause)
{
    auto& impl = dynamic_cast<patchrt::ParameterInterfaceAsync&>(parameters).getImpl();
    dynamic_cast<patchrt::ParameterInterfaceAsyncImpl<patchrt::AtomicShadowValue>&>(impl).setDrainPause(
        std::move(pause));
}

} // namespace tromvelix::test
