#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/data/data_ref.h"
#include "runtime/events/message_tag.h"
#include "runtime/lists/string.h"
#include "runtime/core/types.h"

namespace patchrt {

// Hands a buffer back to whoever gave it to the engine: the data reference's name
// and the buffer that came with this callback. Never called on the audio thread:
// a buffer a block unbinds is handed back at the next collection of deferred
// releases (`EngineCore::collectDeferredReleases`), one an installation drops on
// the installing thread, one the engine refuses at once on the caller's thread.
using ExternalDataReleaseCallback = std::function<void(const char* name, char* data)>;

// A change of external data queued for the audio thread.
struct ExternalDataEvent {
    enum Kind : std::int32_t { Set = 1, Release = 2 };
    std::shared_ptr<String> name;
    char* data = nullptr;
    std::uint64_t sizeInBytes = 0;
    DataType type;
    std::int32_t kind = Set;
    ExternalDataReleaseCallback releaseCallback;
};

// The engine's binding of one named data reference of the installed patch.
struct ExternalDataRef {
    DataRefIndex index = -1;
    DataRef* dataRef = nullptr;
    std::string name;
    std::string file;
    std::string tag;
    // The buffer handed in with `releaseCallback`, owed back to its giver.
    char* lastData = nullptr;
    ExternalDataReleaseCallback releaseCallback;
    // The reference's type code as other threads may read it: the audio thread
    // rewrites the reference's type as it binds data.
    std::atomic<std::int32_t> typeCode{0};
};

} // namespace patchrt
