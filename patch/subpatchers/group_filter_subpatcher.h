#pragma once

#include "patch/sound/group_filter_core.h"
#include "patch/subpatchers/subpatcher_frame.h"

namespace patchrt {

// Lowpass and highpass sweep of one group, on the voice's two channels.
class mainpatch::GroupFilterSubpatcher : public mainpatch::SubpatcherFrame {
public:
    ~GroupFilterSubpatcher() override;

    Index getNumInputChannels() override { return 2; }
    Index getNumOutputChannels() override { return 2; }
    int group() const { return _group; }
    // Its clocks only move its time.
    void processClockEvent(MillisecondTime time, ClockIndex, bool, ParameterValue) override { setCurrentTime(time); }

    void initialize() override;

    // The Filter input (-100..100): highpass amount, then lowpass amount. The caller runs this
    // filter's time step first.
    void receiveFilter(number value);
    void receiveHighpassAmount(const list& amounts);
    void receiveLowpassAmount(const list& amounts);
    // The main patcher's set-up copies the Q constant into the Q input.
    void copyQConstantToInput() { _filter.copyQConstantToInput(); }

    const GroupFilterCore& filter() const { return _filter; }
    // Every state at zero: silence in gives silence out (the main patcher then skips the block).
    bool settled() const { return _filter.settled(); }
    // The block of a settled filter with an idle voice before it: time and counter move, the
    // cutoff lines and coefficient checks as rendering silence would leave them, no output.
    void skipSilentBlock(MillisecondTime blockTime, Index frameCount)
    {
        if (!_filter.repeatsQuietBlock(_sampleRate, frameCount))
            renderSilentBlock(frameCount);
        passBlock(blockTime, frameCount);
    }
    // After a block whose input was silent (see GroupFilterCore::endQuietTail).
    void endQuietTail() { _filter.endQuietTail(); }

protected:
    explicit GroupFilterSubpatcher(int group) : _group(group) {}
    bool forceCountsAsChange() const override { return true; }
    void resizeSignalBuffers(Index oldSize, Index newSize) override;
    void prepareFamily(bool changed) override;
    void processSignals(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                        Index frameCount) override;

private:
    EventPosition eventPosition() const;
    FilterBuffers filterBuffers() const;
    void renderSilentBlock(Index frameCount);

    enum Buffer : std::size_t {
        kLowpassCutoff,
        kHighpassCutoff,
        kCoefficients, // kSvfCoefficientCount arrays from here on
        kChannel0 = kCoefficients + kSvfCoefficientCount,
        kChannel1,
        kZero,
        kScratch,
        kBufferCount
    };

    int _group;
    GroupFilterCore _filter;
    bool _preparedOnce = false;
    SampleValue* _buffers[kBufferCount] = {};
};

class mainpatch::Subpatcher_273 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_273() : GroupFilterSubpatcher(1) {}
};
class mainpatch::Subpatcher_276 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_276() : GroupFilterSubpatcher(2) {}
};
class mainpatch::Subpatcher_279 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_279() : GroupFilterSubpatcher(3) {}
};
class mainpatch::Subpatcher_282 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_282() : GroupFilterSubpatcher(4) {}
};
class mainpatch::Subpatcher_286 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_286() : GroupFilterSubpatcher(5) {}
};
class mainpatch::Subpatcher_289 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_289() : GroupFilterSubpatcher(6) {}
};
class mainpatch::Subpatcher_292 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_292() : GroupFilterSubpatcher(7) {}
};
class mainpatch::Subpatcher_295 final : public mainpatch::GroupFilterSubpatcher {
public:
    Subpatcher_295() : GroupFilterSubpatcher(8) {}
};

} // namespace patchrt
