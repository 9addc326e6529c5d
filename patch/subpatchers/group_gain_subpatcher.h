#pragma once

#include "patch/subpatchers/subpatcher_frame.h"

namespace patchrt {

// Turns a gain in dB into a linear gain: the master stage (group 0) for the main patcher's
// master gain, a group stage for its group's voice. Gains at or below -55 dB take the
// low-level curve down to -100 dB.
class mainpatch::GroupGainSubpatcher : public mainpatch::SubpatcherFrame {
public:
    int group() const { return _group; }

    void initialize() override;

    // The gain input (dB). The caller runs this stage's time step first.
    void receiveGain(number db);
    // The low-level path: each item through the curve, then setGainDb with the first (0 dB for
    // an empty list).
    void receiveGainList(const list& dbs);
    // The level path.
    void setGainDb(number db);

    number input() const { return _input; }
    number above() const { return _above; }
    number level() const { return _level; }

protected:
    explicit GroupGainSubpatcher(int group) : _group(group) {}

private:
    int _group;
    number _input = 0;
    number _threshold = -55;
    number _above = 0;
    number _level = 0;
};

class mainpatch::Subpatcher_271 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_271() : GroupGainSubpatcher(0) {}
};
class mainpatch::Subpatcher_274 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_274() : GroupGainSubpatcher(1) {}
};
class mainpatch::Subpatcher_277 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_277() : GroupGainSubpatcher(2) {}
};
class mainpatch::Subpatcher_280 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_280() : GroupGainSubpatcher(3) {}
};
class mainpatch::Subpatcher_283 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_283() : GroupGainSubpatcher(4) {}
};
class mainpatch::Subpatcher_287 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_287() : GroupGainSubpatcher(5) {}
};
class mainpatch::Subpatcher_290 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_290() : GroupGainSubpatcher(6) {}
};
class mainpatch::Subpatcher_293 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_293() : GroupGainSubpatcher(7) {}
};
class mainpatch::Subpatcher_296 final : public mainpatch::GroupGainSubpatcher {
public:
    Subpatcher_296() : GroupGainSubpatcher(8) {}
};

} // namespace patchrt
