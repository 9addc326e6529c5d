#pragma once

#include "tests/patch/patch_core_rig.h"

#include "patch/subpatchers/subpatchers.h"

#include <cmath>
#include <memory>
#include <vector>

namespace patchrt {

// The main patch through the core object with generated kit buffers, and direct access to a
// voice's trigger inlet for triggers at chosen sample offsets of the next block.
class SoundRig : public PatchCoreRig {
public:
    using PatchCoreRig::PatchCoreRig;

    static constexpr const char* kSlotNames[28] = {
        "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L",
        "TRIG_08L", "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R",
        "TRIG_07R", "TRIG_08R", "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R", "COUNTA_1",
        "COUNTA_2", "COUNTA_3", "COUNTA_4", "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"};

    // Hands interleaved frames to the engine for a slot; true when the engine took them. They
    // reach the patch at the start of the next block.
    bool load(int slot, std::vector<float> frames, std::uint64_t channels, double bufferRate)
    {
        buffers_.push_back(std::make_unique<std::vector<float>>(std::move(frames)));
        std::vector<float>& b = *buffers_.back();
        DataType type;
        type.type = DataType::Float32AudioBuffer;
        type.channels = channels;
        type.samplerate = bufferRate;
        return core.setExternalData(kSlotNames[slot], reinterpret_cast<char*>(b.data()), b.size() * sizeof(float), type,
                                    [](const char*, char*) {});
    }

    // A trigger list for a group's voice at a sample offset of the next block, as the firing
    // path delivers it: the voice's time step, then the trigger inlet.
    void trigger(int group, std::vector<double> items, int offset)
    {
        mainpatch& p = patch();
        p.setCurrentTime(now() + offset * 1000.0 / rate());
        mainpatch::GroupVoiceSubpatcher* voice = p.voiceOfGroup(group);
        voice->setCurrentTime(p.currentTime());
        list l;
        for (double v : items)
            l.push(v);
        voice->receiveTrigger(l);
    }

    double rate() { return patch().getSampleRate(); }
    Index block() { return patch().getMaxBlockSize(); }

    // Samples of the last block.
    const SampleValue* signal(SignalState::Buffer b) { return patch().signal.buffers[b]; }
    std::vector<float> lastLeft()
    {
        const std::size_t n = block();
        return std::vector<float>(output.end() - 2 * n, output.end() - n);
    }
    std::vector<float> lastRight()
    {
        const std::size_t n = block();
        return std::vector<float>(output.end() - n, output.end());
    }

private:
    std::vector<std::unique_ptr<std::vector<float>>> buffers_;
};

// Interleaved stereo frames: frame f holds left(f) and right(f).
template <typename L, typename R>
std::vector<float> stereoFrames(std::size_t frames, L left, R right)
{
    std::vector<float> data(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        data[2 * f] = static_cast<float>(left(f));
        data[2 * f + 1] = static_cast<float>(right(f));
    }
    return data;
}

} // namespace patchrt
