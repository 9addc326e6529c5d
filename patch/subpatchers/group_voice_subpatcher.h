#pragma once

#include "patch/sound/group_voice_core.h"
#include "patch/subpatchers/subpatcher_frame.h"

#include "runtime/data/data_ref.h"
#include "runtime/data/data_views.h"

namespace patchrt {

// One-shot sample player of one group over the 28 kit sample slots.
class mainpatch::GroupVoiceSubpatcher : public mainpatch::SubpatcherFrame {
public:
    ~GroupVoiceSubpatcher() override;

    Index getNumOutputChannels() override { return 2; }
    int group() const { return _group; }
    // Its clocks only move its time.
    void processClockEvent(MillisecondTime time, ClockIndex, bool, ParameterValue) override { setCurrentTime(time); }

    void initialize() override;
    void processDataViewUpdate(DataRefIndex index, MillisecondTime time) override;

    // The trigger inlet: [slot, gain offset dB, pan 0..1, pitch offset semitones, velocity 0..1].
    // The caller runs this voice's time step first.
    void receiveTrigger(const list& items);
    // Linear gain from the group's gain stage (after it stored groupGainDb).
    void setGain(number gain);

    // Pitch values that the main patcher's setters write; they act at the next start.
    number& globalPitch() { return _voice.globalPitch; }
    number& groupPitch() { return _voice.groupPitch; }
    number& groupGainDb() { return _voice.groupGainDb; }
    number gainOffsetDb() const { return _voice.gainOffsetDb; }

    const GroupVoiceCore& voice() const { return _voice; }
    // A block would give silence and change nothing that matters (the main patcher then skips it).
    bool idle() const { return _voice.idle(); }
    // The block of an idle voice whose filter is settled (the main patcher then skips both): time
    // and counter move, the voice's state as rendering the block would leave it, no output.
    void skipIdleBlock(MillisecondTime blockTime, Index frameCount)
    {
        _voice.skipIdleBlock();
        passBlock(blockTime, frameCount);
    }
    std::uint64_t selectedSlot() const { return _kitSlots.getCurrent(); }
    const InterleavedAudioBuffer<float>* bufferView() const { return _bufferView.get(); }

protected:
    explicit GroupVoiceSubpatcher(int group) : _group(group) {}
    bool forceCountsAsChange() const override { return true; }
    void resizeSignalBuffers(Index oldSize, Index newSize) override;
    void processSignals(ConstSampleArray audioInput, Index numInputs, SampleArray audioOutput, Index numOutputs,
                        Index frameCount) override;

private:
    EventPosition eventPosition() const;
    void startSample(number slot);
    void rebuildView();

    int _group;
    GroupVoiceCore _voice;
    DataRefGroup _kitSlots;
    Float32BufferRef _bufferView;
    // Player channels, position and a scratch output for a missing channel.
    SampleValue* _player0 = nullptr;
    SampleValue* _player1 = nullptr;
    SampleValue* _position = nullptr;
    SampleValue* _scratch = nullptr;
};

class mainpatch::Subpatcher_272 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_272() : GroupVoiceSubpatcher(1) {}
};
class mainpatch::Subpatcher_275 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_275() : GroupVoiceSubpatcher(2) {}
};
class mainpatch::Subpatcher_278 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_278() : GroupVoiceSubpatcher(3) {}
};
class mainpatch::Subpatcher_281 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_281() : GroupVoiceSubpatcher(4) {}
};
class mainpatch::Subpatcher_285 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_285() : GroupVoiceSubpatcher(5) {}
};
class mainpatch::Subpatcher_288 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_288() : GroupVoiceSubpatcher(6) {}
};
class mainpatch::Subpatcher_291 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_291() : GroupVoiceSubpatcher(7) {}
};
class mainpatch::Subpatcher_294 final : public mainpatch::GroupVoiceSubpatcher {
public:
    Subpatcher_294() : GroupVoiceSubpatcher(8) {}
};

} // namespace patchrt
