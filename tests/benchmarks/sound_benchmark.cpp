// The main patch's block routine through the core object, as the host adapter drives it, beside
// the plain reference loop (reference_loop.h) run in the same process on the same samples. Every
// round runs each contender for the same stretch of audio, one after the other, so that both
// see the same machine; the counters give real-time factors (seconds of audio per second of
// processing) and the patch's cost as a ratio of the others'.
//
// Scenarios at 48 kHz, blocks of 32, 128, 512 and 2048:
//   eightGroupsSounding  every group playing a long sample through working filters;
//   oneGroupSounding     group 1 only;
//   noVoiceSounding      all voices stopped after a short burst and every tail decayed (the
//                        counter tail_seconds tells how much audio that took), compared with
//                        the full-load patch (of_full_load) and the full-load reference.

#include "tests/benchmarks/reference_loop.h"

#include "patch/sound/state_variable_filter.h"
#include "patch/sound/group_filter_core.h"
#include "patch/main/mainpatch.h"
#include "patch/presets/parameter_table.h"
#include "patch/subpatchers/subpatchers.h"

#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace patchrt;
using tromvelix_bench::ReferenceGroup;
using tromvelix_bench::ReferenceLoop;

constexpr double kRate = 48000;
constexpr double kBufferRate = 48000;
const char* const kFirstSlots[8] = {"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L",
                                    "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L"};

double groupPitch(int group)
{
    return 2 + 0.5 * (group - 1);
}
double groupFilter(int group)
{
    return group % 2 ? 35 : -35;
}

// A stereo tone per group, recorded at 48 kHz; with the groups' pitches every voice reads on the
// interpolated path.
std::vector<float> tone(int group, std::size_t frames)
{
    std::vector<float> data(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kBufferRate;
        data[2 * f] = static_cast<float>(0.2 * std::sin(6.283185307179586 * (110.0 * group) * t));
        data[2 * f + 1] = static_cast<float>(0.2 * std::sin(6.283185307179586 * (97.0 * group) * t));
    }
    return data;
}

class QuietHandler : public EventHandler {
public:
    void eventsAvailable() override {}
};

class PatchInstance {
public:
    // Loads a sample of `frames` frames into the first slot of each group and sets the groups'
    // pitch and filter; then triggers the groups 1..sounding.
    PatchInstance(Index blockSize, std::size_t frames, int sounding)
        : core_(&handler_, [] { return new mainpatch(); }),
          blockSize_(blockSize),
          sounding_(sounding),
          left_(blockSize),
          right_(blockSize)
    {
        core_.prepareToProcess(kRate, blockSize);
        for (int g = 1; g <= 8; ++g) {
            auto& data = samples_.emplace_back(tone(g, frames));
            DataType type;
            type.type = DataType::Float32AudioBuffer;
            type.channels = 2;
            type.samplerate = kBufferRate;
            core_.setExternalData(kFirstSlots[g - 1], reinterpret_cast<char*>(data.data()), data.size() * sizeof(float),
                                  type, [](const char*, char*) {});
            core_.setParameterValue(params::groupPitchIndex(g), groupPitch(g), 0);
            core_.setParameterValue(params::groupFilterIndex(g), groupFilter(g), 0);
        }
        run(static_cast<int>(std::ceil(0.05 * kRate / static_cast<double>(blockSize)))); // past the start-up ramps
        for (int g = 1; g <= sounding; ++g)
            trigger(g);
    }

    // Blocks as the host adapter runs them; what the patch sends is drained as the adapter's
    // message-thread timer drains it, every 10 ms (here: of audio), and counted with the blocks.
    void run(int blocks)
    {
        float* channels[2] = {left_.data(), right_.data()};
        const double drainEvery = 0.01 * kRate;
        for (int b = 0; b < blocks; ++b) {
            core_.process(nullptr, 0, channels, 2, blockSize_, nullptr, nullptr);
            sinceDrain_ += static_cast<double>(blockSize_);
            if (sinceDrain_ >= drainEvery) {
                core_.getParameterInterface().drainEvents();
                sinceDrain_ = 0;
            }
        }
    }

    // Restarts any sounding group whose sample has ended.
    void keepSounding()
    {
        for (int g = 1; g <= sounding_; ++g)
            if (!patch().voiceOfGroup(g)->voice().player.playing)
                trigger(g);
    }

    // True once no voice plays and every declick fade, filter state and output has settled to 0.
    bool tailsDied()
    {
        for (int g = 1; g <= 8; ++g) {
            const GroupVoiceCore& v = patch().voiceOfGroup(g)->voice();
            if (v.player.playing || v.player.startPending || v.leftDeclick.fadeCountdown > 0 ||
                v.rightDeclick.fadeCountdown > 0)
                return false;
            const GroupFilterCore& f = patch().filterOfGroup(g)->filter();
            if (!f.settled())
                return false;
        }
        return true;
    }

    // The reference loop set up as this patch sounds: the groups' sample steps, pan gains,
    // filter coefficients and master gains.
    std::unique_ptr<ReferenceLoop> reference(int groups)
    {
        std::vector<ReferenceGroup> rg;
        for (int g = 1; g <= groups; ++g) {
            ReferenceGroup r;
            r.samples = samples_[static_cast<std::size_t>(g - 1)].data();
            r.frames = samples_[static_cast<std::size_t>(g - 1)].size() / 2;
            r.step = std::pow(2.0, groupPitch(g) / 12) * kBufferRate / kRate;
            r.gainLeft = r.gainRight = std::sqrt(0.5);
            const double angle = 6.283185307179586 / kRate;
            const double f = groupFilter(g);
            r.lowpass = computeSvfCoefficients(GroupFilterCore::lowpassCutoff(std::clamp(-f, 0.0, 100.0)), 0.8,
                                               kFilterLowpass, angle);
            r.highpass = computeSvfCoefficients(GroupFilterCore::highpassCutoff(std::clamp(f, 0.0, 100.0)), 0.8,
                                                kFilterHighpass, angle);
            rg.push_back(r);
        }
        const MasterOutput& m = patch().signal.master;
        return std::make_unique<ReferenceLoop>(rg, m.leftRamp.value(), m.rightRamp.value(),
                                               static_cast<std::size_t>(blockSize_));
    }

    float lastSample() const { return left_.back() + right_.back(); }

private:
    mainpatch& patch() { return *static_cast<mainpatch*>(core_.getEngine().getPatcher()); }

    void trigger(int group)
    {
        mainpatch& p = patch();
        p.setCurrentTime(core_.getCurrentTime());
        mainpatch::GroupVoiceSubpatcher* voice = p.voiceOfGroup(group);
        voice->setCurrentTime(p.currentTime());
        list items;
        for (double v : {static_cast<double>(group - 1), 0.0, 0.5, 0.0, 1.0})
            items.push(v);
        voice->receiveTrigger(items);
    }

    QuietHandler handler_;
    CoreObject core_;
    Index blockSize_;
    int sounding_;
    std::vector<std::vector<float>> samples_;
    std::vector<float> left_, right_;
    double sinceDrain_ = 0;
};

// Runs each contender for a quarter second of audio per round; the counters hold the figures.
using Contender = std::function<void()>;

std::vector<double> timeRound(const std::vector<Contender>& contenders)
{
    std::vector<double> seconds;
    for (const Contender& c : contenders) {
        const auto start = std::chrono::steady_clock::now();
        c();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return seconds;
}

int blocksPerRound(Index blockSize)
{
    return std::max(1, static_cast<int>(0.25 * kRate / static_cast<double>(blockSize)));
}

const std::size_t kLongSample = 480000; // ten seconds

struct ReferenceRunner {
    std::unique_ptr<ReferenceLoop> loop;
    std::vector<float> left, right;
    void run(int blocks, Index n)
    {
        for (int b = 0; b < blocks; ++b)
            loop->process(left.data(), right.data(), static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(loop->peakSum());
    }
};

void soundingGroups(benchmark::State& state, int groups)
{
    const Index block = static_cast<Index>(state.range(0));
    const int blocks = blocksPerRound(block);
    PatchInstance patch(block, kLongSample, groups);
    ReferenceRunner ref{patch.reference(groups), std::vector<float>(block), std::vector<float>(block)};
    double patchSeconds = 0, refSeconds = 0, audio = 0;
    for (auto _ : state) {
        const auto t = timeRound({[&] { patch.run(blocks); }, [&] { ref.run(blocks, block); }});
        benchmark::DoNotOptimize(patch.lastSample());
        state.SetIterationTime(t[0]);
        patchSeconds += t[0];
        refSeconds += t[1];
        audio += blocks * static_cast<double>(block) / kRate;
        patch.keepSounding();
    }
    state.counters["realtime_factor"] = audio / patchSeconds;
    state.counters["ref_realtime_factor"] = audio / refSeconds;
    state.counters["ratio_to_ref"] = patchSeconds / refSeconds;
}

void eightGroupsSounding(benchmark::State& state)
{
    soundingGroups(state, 8);
}
void oneGroupSounding(benchmark::State& state)
{
    soundingGroups(state, 1);
}

void noVoiceSounding(benchmark::State& state)
{
    const Index block = static_cast<Index>(state.range(0));
    const int blocks = blocksPerRound(block);
    // A burst of short hits on every group, then run until every tail has decayed.
    PatchInstance silent(block, 2400, 8);
    int tailBlocks = 0;
    const int limit = static_cast<int>(120 * kRate / static_cast<double>(block));
    while (!silent.tailsDied() && tailBlocks < limit) {
        silent.run(1);
        ++tailBlocks;
    }
    PatchInstance full(block, kLongSample, 8);
    ReferenceRunner ref{full.reference(8), std::vector<float>(block), std::vector<float>(block)};
    double silentSeconds = 0, fullSeconds = 0, refSeconds = 0, audio = 0;
    for (auto _ : state) {
        const auto t =
            timeRound({[&] { silent.run(blocks); }, [&] { full.run(blocks); }, [&] { ref.run(blocks, block); }});
        benchmark::DoNotOptimize(silent.lastSample() + full.lastSample());
        // The whole round: timing the silent patch alone would stretch a run by its speed-up.
        state.SetIterationTime(t[0] + t[1] + t[2]);
        silentSeconds += t[0];
        fullSeconds += t[1];
        refSeconds += t[2];
        audio += blocks * static_cast<double>(block) / kRate;
        full.keepSounding();
    }
    state.counters["realtime_factor"] = audio / silentSeconds;
    state.counters["of_full_load"] = silentSeconds / fullSeconds;
    state.counters["ratio_to_full_ref"] = silentSeconds / refSeconds;
    state.counters["tail_seconds"] = tailBlocks * static_cast<double>(block) / kRate;
    state.counters["tails_died"] = silent.tailsDied() ? 1 : 0;
}

void blockSizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("block");
    for (int n : {32, 128, 512, 2048})
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(eightGroupsSounding)->Apply(blockSizes);
BENCHMARK(oneGroupSounding)->Apply(blockSizes);
BENCHMARK(noVoiceSounding)->Apply(blockSizes);

} // namespace
