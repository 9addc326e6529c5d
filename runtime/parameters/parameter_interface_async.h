#pragma once

#include <memory>

#include "runtime/parameters/parameter_event_interface_impl.h"

namespace patchrt {

// What the host side holds of an asynchronous parameter interface. The engine
// shares the implementation: after this wrapper is gone it keeps using it until
// it has applied the removal, so neither side can pull it away from the other.
class ParameterInterfaceAsync : public ParameterEventInterface {
public:
    explicit ParameterInterfaceAsync(std::shared_ptr<ParameterEventInterfaceImpl> impl);
    ~ParameterInterfaceAsync() override;
    ParameterInterfaceAsync(const ParameterInterfaceAsync&) = delete;
    ParameterInterfaceAsync& operator=(const ParameterInterfaceAsync&) = delete;

    ParameterIndex getNumParameters() override { return impl_->getNumParameters(); }
    ConstCharPointer getParameterName(ParameterIndex index) override { return impl_->getParameterName(index); }
    ConstCharPointer getParameterId(ParameterIndex index) override { return impl_->getParameterId(index); }
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override { impl_->getParameterInfo(index, info); }
    ParameterValue getParameterValue(ParameterIndex index) override { return impl_->getParameterValue(index); }
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        impl_->setParameterValue(index, value, time);
    }
    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override
    {
        return impl_->convertToNormalizedParameterValue(index, value);
    }
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override
    {
        return impl_->convertFromNormalizedParameterValue(index, normalizedValue);
    }
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override
    {
        return impl_->constrainParameterValue(index, value);
    }
    void scheduleEvent(EventVariant event) override { impl_->scheduleEvent(std::move(event)); }
    void setScheduleCallback(ScheduleCallback) override {}
    void drainEvents() override { impl_->drainEvents(); }

    ParameterEventInterfaceImpl& getImpl() const { return *impl_; }

private:
    std::shared_ptr<ParameterEventInterfaceImpl> impl_;
};

} // namespace patchrt
