/*
 * Declares the per-group filter subpatcher frame: two input and two output channels, a fixed group
 * number, clock events that do nothing but move its current time, and a forceCountsAsChange answer
 * of true. Each of the eight final subclasses does nothing but bind one group number, 1 through 8.
 */
#pragma once

#include "patch/subpatcher_frame.h"

namespace patchrt {

// Lowpass and highpass sweep of one group, on the voice's two channels.
class mainpatch::GroupFilterSubpatcher : public mainpatch::SubpatcherFrame {
public:
    Index getNumInputChannels() override { return 2; }
    Index getNumOutputChannels() override { return 2; }
    // The number passed in by the subclass constructor, which for the subclasses below runs from 1
    // to 8.
    int group() const { return _group; }
    // Its clocks only move its time.
    void processClockEvent(MillisecondTime time, ClockIndex, bool, ParameterValue) override { setCurrentTime(time); }

protected:
    // Protected, so an instance exists only through one of the final subclasses that fixes the
    // group.
    explicit GroupFilterSubpatcher(int group) : _group(group) {}
    bool forceCountsAsChange() const override { return true; }

private:
    int _group;
};

// Each subclass passes its group to the base; the groups run 1 to 8 in declaration order.
class mainpatch::Subpatcher_273 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_273() : GroupFilterSubpatcher(1) {} };
class mainpatch::Subpatcher_276 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_276() : GroupFilterSubpatcher(2) {} };
class mainpatch::Subpatcher_279 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_279() : GroupFilterSubpatcher(3) {} };
class mainpatch::Subpatcher_282 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_282() : GroupFilterSubpatcher(4) {} };
class mainpatch::Subpatcher_286 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_286() : GroupFilterSubpatcher(5) {} };
class mainpatch::Subpatcher_289 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_289() : GroupFilterSubpatcher(6) {} };
class mainpatch::Subpatcher_292 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_292() : GroupFilterSubpatcher(7) {} };
class mainpatch::Subpatcher_295 final : public mainpatch::GroupFilterSubpatcher { public: Subpatcher_295() : GroupFilterSubpatcher(8) {} };

} // namespace patchrt
