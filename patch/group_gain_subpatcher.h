/*
 * Declares the gain subpatcher frame, which adds nothing to its frame but a fixed group number.
 * Nine final subclasses bind groups 0 through 8, with group 0 as the master stage.
 */
#pragma once

#include "patch/subpatcher_frame.h"

namespace patchrt {

// Turns a gain in dB into a linear gain: the master stage (group 0) for the main patcher's
// master gain, a group stage for its group's voice.
class mainpatch::GroupGainSubpatcher : public mainpatch::SubpatcherFrame {
public:
    // The number passed in by the subclass constructor: 0 for the master stage, 1 to 8 for the
    // group stages.
    int group() const { return _group; }

protected:
    // Protected, so an instance exists only through a final subclass that fixes the group.
    explicit GroupGainSubpatcher(int group) : _group(group) {}

private:
    int _group;
};

// Group 0 is the master stage; the eight subclasses after it bind groups 1 to 8 in declaration
// order.
class mainpatch::Subpatcher_271 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_271() : GroupGainSubpatcher(0) {} };
class mainpatch::Subpatcher_274 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_274() : GroupGainSubpatcher(1) {} };
class mainpatch::Subpatcher_277 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_277() : GroupGainSubpatcher(2) {} };
class mainpatch::Subpatcher_280 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_280() : GroupGainSubpatcher(3) {} };
class mainpatch::Subpatcher_283 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_283() : GroupGainSubpatcher(4) {} };
class mainpatch::Subpatcher_287 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_287() : GroupGainSubpatcher(5) {} };
class mainpatch::Subpatcher_290 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_290() : GroupGainSubpatcher(6) {} };
class mainpatch::Subpatcher_293 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_293() : GroupGainSubpatcher(7) {} };
class mainpatch::Subpatcher_296 final : public mainpatch::GroupGainSubpatcher { public: Subpatcher_296() : GroupGainSubpatcher(8) {} };

} // namespace patchrt
