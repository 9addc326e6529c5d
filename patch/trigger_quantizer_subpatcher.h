#pragma once

#include "patch/subpatcher_frame.h"

namespace patchrt {

// Holds lane triggers until the next tick of the host's tempo grid, releases them at once,
// or releases them on an incoming MIDI note-on.
class mainpatch::TriggerQuantizerSubpatcher : public mainpatch::SubpatcherFrame {
public:
    Index getNumMidiInputPorts() override { return 1; }
    ConstCharPointer resolveTag(MessageTag tag) override;

    // Called by the main patcher's start-up step.
    void startup();
};

class mainpatch::Subpatcher_270 final : public mainpatch::TriggerQuantizerSubpatcher {};

} // namespace patchrt
