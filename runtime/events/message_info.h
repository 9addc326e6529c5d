#pragma once

#include <cstdint>

namespace patchrt {

enum MessageIOType : std::int32_t {
    MessageIOTypeInport = 0,
    MessageIOTypeOutport = 1,
    MessageIOTypeUndefined = 2,
};

// Describes one message (inport or outport) of a patch by its tag's name.
struct MessageInfo {
    const char* tag;
    MessageIOType type;
};

} // namespace patchrt
