/*
 * Declares the parameter kind and direction enums and the description a patch gives for each
 * parameter. Every field has a default, so a default ParameterInfo describes a visible, stored,
 * transmitted continuous number from 0 to 1 with exponent 1, no unit, no enum names and an
 * undefined direction.
 */
#pragma once

#include <cstdint>

#include "runtime/core/types.h"

namespace patchrt {

enum ParameterType : std::int32_t {
    ParameterTypeNumber = 0,
};

enum IOType : std::int32_t {
    IOTypeInput = 0,
    IOTypeOutput = 1,
    IOTypeUndefined = 2,
};

// How a patch describes one of its parameters.
struct ParameterInfo {
    ParameterType type = ParameterTypeNumber;
    IOType ioType = IOTypeUndefined;
    ParameterValue min = 0;
    ParameterValue max = 1;
    ParameterValue initialValue = 0;
    ParameterValue exponent = 1;
    std::int32_t steps = 0; // 0: continuous
    bool debug = false;
    bool stored = true;
    bool transmitted = true;
    bool initialised = true;
    bool visible = true;
    const char** enumValues = nullptr; // `steps` names, or null
    const char* displayName = "";
    const char* unit = "";
    std::int64_t signalIndex = -1;
};

} // namespace patchrt
