// The main patch's block routine with every group sounding, through the core object as the host
// adapter drives it. Reported as a real-time factor: seconds of audio rendered per second.

#include "patch/mainpatch.h"
#include "patch/parameter_table.h"
#include "patch/subpatchers.h"

#include "runtime/core_object.h"
#include "runtime/event_handler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace patchrt;

const char* const kFirstSlots[8] = {"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L",
                                    "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L"};

class QuietHandler : public EventHandler {
public:
    void eventsAvailable() override {}
};

class SoundingPatch {
public:
    SoundingPatch(double sampleRate, Index blockSize)
        : core_(&handler_, [] { return new mainpatch(); }), sampleRate_(sampleRate), blockSize_(blockSize),
          left_(blockSize), right_(blockSize)
    {
        core_.prepareToProcess(sampleRate, blockSize);
        // Ten seconds of a generated stereo sample per group, recorded at 48 kHz so that even at
        // 48 kHz the pitch keeps every voice on the interpolated path.
        const std::size_t frames = 480000;
        for (int g = 0; g < 8; ++g) {
            auto& data = samples_.emplace_back(2 * frames);
            for (std::size_t f = 0; f < frames; ++f) {
                const double t = static_cast<double>(f) / 48000;
                data[2 * f] = static_cast<float>(0.2 * std::sin(6.283185307179586 * (110.0 * (g + 1)) * t));
                data[2 * f + 1] = static_cast<float>(0.2 * std::sin(6.283185307179586 * (97.0 * (g + 1)) * t));
            }
            DataType type;
            type.type = DataType::Float32AudioBuffer;
            type.channels = 2;
            type.samplerate = 48000;
            core_.setExternalData(kFirstSlots[g], reinterpret_cast<char*>(data.data()), data.size() * sizeof(float),
                                  type, [](const char*, char*) {});
            core_.setParameterValue(params::groupPitchIndex(g + 1), 2 + 0.5 * g, 0);
            core_.setParameterValue(params::groupFilterIndex(g + 1), g % 2 ? -35 : 35, 0);
        }
        run(4);
        for (int g = 1; g <= 8; ++g)
            trigger(g);
    }

    void run(int blocks)
    {
        float* channels[2] = {left_.data(), right_.data()};
        for (int b = 0; b < blocks; ++b) {
            core_.process(nullptr, 0, channels, 2, blockSize_, nullptr, nullptr);
            core_.getParameterInterface().drainEvents();
        }
    }

    // Restarts any voice whose sample has ended, so every group keeps sounding.
    void keepSounding()
    {
        for (int g = 1; g <= 8; ++g)
            if (!patch().voiceOfGroup(g)->voice().player.playing)
                trigger(g);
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
    double sampleRate_;
    Index blockSize_;
    std::vector<std::vector<float>> samples_;
    std::vector<float> left_, right_;
};

void eightGroupsSounding(benchmark::State& state)
{
    const double sampleRate = static_cast<double>(state.range(0));
    const Index blockSize = static_cast<Index>(state.range(1));
    SoundingPatch patch(sampleRate, blockSize);
    const int blocksPerRound = 64;
    for (auto _ : state) {
        patch.run(blocksPerRound);
        benchmark::DoNotOptimize(patch.lastSample());
        state.PauseTiming();
        patch.keepSounding();
        state.ResumeTiming();
    }
    const double audioSeconds =
        static_cast<double>(state.iterations()) * blocksPerRound * static_cast<double>(blockSize) / sampleRate;
    // Audio seconds per second of processing time: the real-time factor.
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK(eightGroupsSounding)
    ->ArgNames({"rate", "block"})
    ->Args({44100, 64})
    ->Args({44100, 512})
    ->Args({48000, 64})
    ->Args({48000, 512})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
