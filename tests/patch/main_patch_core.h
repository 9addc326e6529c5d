#pragma once

#include "patch/main/mainpatch.h"

#include "runtime/core/core_object.h"
#include "tests/support/recording_event_handler.h"

namespace tromvelix::test {

// The core object as the plug-in builds it, with the real main patcher installed and a
// handler that records what comes out.
struct MainPatchCore {
    RecordingEventHandler handler;
    patchrt::CoreObject core{&handler};

    patchrt::mainpatch& patch() { return dynamic_cast<patchrt::mainpatch&>(*core.getEngine().getPatcher()); }
};

} // namespace tromvelix::test
