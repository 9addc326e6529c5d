/*
 * Wraps a shared implementation; on destruction it asks the engine to remove that implementation
 * only while it is still active.
 */
#include "runtime/parameters/parameter_interface_async.h"

namespace patchrt {

ParameterInterfaceAsync::ParameterInterfaceAsync(std::shared_ptr<ParameterEventInterfaceImpl> impl)
    : impl_(std::move(impl))
{
}

ParameterInterfaceAsync::~ParameterInterfaceAsync()
{
    if (impl_->isActive())
        impl_->unregister();
}

} // namespace patchrt
