/*
 * Declares the per-group one-shot voice frame: two output channels, a fixed group number, clock
 * events that do nothing but move its current time, and a forceCountsAsChange answer of true. Each
 * of the eight final subclasses does nothing but bind one group, 1 through 8.
 */
#pragma once

#include "patch/subpatcher_frame.h"

namespace patchrt {

// One-shot sample player of one group over the 28 kit sample slots.
class mainpatch::GroupVoiceSubpatcher : public mainpatch::SubpatcherFrame {
public:
    Index getNumOutputChannels() override { return 2; }
    // The number passed in by the subclass constructor, 1 to 8 for the subclasses below.
    int group() const { return _group; }
    // Its clocks only move its time.
    void processClockEvent(MillisecondTime time, ClockIndex, bool, ParameterValue) override { setCurrentTime(time); }

protected:
    // Protected, so an instance exists only through a final subclass that fixes the group.
    explicit GroupVoiceSubpatcher(int group) : _group(group) {}
    bool forceCountsAsChange() const override { return true; }

private:
    int _group;
};

// Each subclass passes its group to the base; groups run 1 to 8 in declaration order.
class mainpatch::Subpatcher_272 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_272() : GroupVoiceSubpatcher(1) {} };
class mainpatch::Subpatcher_275 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_275() : GroupVoiceSubpatcher(2) {} };
class mainpatch::Subpatcher_278 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_278() : GroupVoiceSubpatcher(3) {} };
class mainpatch::Subpatcher_281 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_281() : GroupVoiceSubpatcher(4) {} };
class mainpatch::Subpatcher_285 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_285() : GroupVoiceSubpatcher(5) {} };
class mainpatch::Subpatcher_288 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_288() : GroupVoiceSubpatcher(6) {} };
class mainpatch::Subpatcher_291 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_291() : GroupVoiceSubpatcher(7) {} };
class mainpatch::Subpatcher_294 final : public mainpatch::GroupVoiceSubpatcher { public: Subpatcher_294() : GroupVoiceSubpatcher(8) {} };

} // namespace patchrt
