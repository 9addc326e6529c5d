#pragma once

#include "runtime/parameters/parameter_info.h"
#include "runtime/core/types.h"

namespace patchrt {

// Questions and changes about parameters. Not meant to be deleted through
// this base: its destructor is protected and not virtual.
class ParameterInterface {
public:
    virtual ParameterIndex getNumParameters() = 0;
    virtual ConstCharPointer getParameterName(ParameterIndex index) = 0;
    virtual ConstCharPointer getParameterId(ParameterIndex index) = 0;
    virtual void getParameterInfo(ParameterIndex index, ParameterInfo* info) = 0;
    virtual ParameterValue getParameterValue(ParameterIndex index) = 0;
    virtual void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;

    // Shared default: getParameterValue, then convertToNormalizedParameterValue.
    virtual ParameterValue getParameterNormalized(ParameterIndex index)
    {
        return convertToNormalizedParameterValue(index, getParameterValue(index));
    }

    // Shared default: convertFromNormalizedParameterValue, then setParameterValue.
    virtual void setParameterValueNormalized(ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
    {
        setParameterValue(index, convertFromNormalizedParameterValue(index, normalizedValue), time);
    }

    virtual ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) = 0;
    virtual ParameterValue convertFromNormalizedParameterValue(ParameterIndex index,
                                                               ParameterValue normalizedValue) = 0;

    // Shared default: the value unchanged.
    virtual ParameterValue constrainParameterValue(ParameterIndex /*index*/, ParameterValue value) { return value; }

protected:
    ~ParameterInterface() = default;
};

} // namespace patchrt
