#pragma once

#include <cstdint>

namespace patchrt {

class ParameterEventInterfaceImpl;

// A parameter interface joining (1) or leaving (2) the engine's list of
// interfaces, queued for the processing thread.
struct ServiceNotification {
    enum Kind : std::int32_t { Add = 1, Remove = 2 };
    std::int32_t kind = Add;
    ParameterEventInterfaceImpl* parameterInterface = nullptr;
};

} // namespace patchrt
