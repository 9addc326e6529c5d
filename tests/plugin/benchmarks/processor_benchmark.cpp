// The processor's block function through the host adapter against the core object alone, with all
// eight groups sounding; and the cost of making and preparing a processor. Run by hand:
//   build/tests/plugin/processor_benchmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "patch/main/mainpatch.h"
#include "patch/presets/parameter_table.h"
#include "patch/subpatchers/subpatchers.h"
#include "platform/shell_folders.h"
#include "processor/constants/patcher_description.h"
#include "processor/data_folders.h"
#include "processor/plugin/custom_audio_processor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
using namespace patchrt;

const char* const firstSlots[8] = {"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L",
                                   "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L"};

// Ten seconds of a stereo tone per group, bound to the first slot of each group.
struct GroupSamples {
    GroupSamples()
    {
        const std::size_t frames = 480000;
        for (int g = 0; g < 8; ++g) {
            auto& data = samples.emplace_back(2 * frames);
            for (std::size_t f = 0; f < frames; ++f) {
                const double t = (double)f / 48000;
                data[2 * f] = (float)(0.2 * std::sin(6.283185307179586 * (110.0 * (g + 1)) * t));
                data[2 * f + 1] = (float)(0.2 * std::sin(6.283185307179586 * (97.0 * (g + 1)) * t));
            }
        }
    }

    void bind(CoreObject& core)
    {
        for (int g = 0; g < 8; ++g) {
            DataType type;
            type.type = DataType::Float32AudioBuffer;
            type.channels = 2;
            type.samplerate = 48000;
            core.setExternalData(firstSlots[g], reinterpret_cast<char*>(samples[(size_t)g].data()),
                                 samples[(size_t)g].size() * sizeof(float), type, [](const char*, char*) {});
            core.setParameterValue(params::groupPitchIndex(g + 1), 2 + 0.5 * g, 0);
            core.setParameterValue(params::groupFilterIndex(g + 1), g % 2 ? -35 : 35, 0);
        }
    }

    std::vector<std::vector<float>> samples;
};

// Restarts any voice whose sample has ended, so every group keeps sounding.
void keepSounding(CoreObject& core)
{
    auto& patch = *static_cast<mainpatch*>(core.getEngine().getPatcher());
    for (int group = 1; group <= 8; ++group) {
        auto* voice = patch.voiceOfGroup(group);
        if (voice->voice().player.playing)
            continue;
        patch.setCurrentTime(core.getCurrentTime());
        voice->setCurrentTime(patch.currentTime());
        list items;
        for (double v : {(double)(group - 1), 0.0, 0.5, 0.0, 1.0})
            items.push(v);
        voice->receiveTrigger(items);
    }
}

struct QuietHandler : EventHandler {
    void eventsAvailable() override {}
};

constexpr int blocksPerRound = 64;

void coreObjectAlone(benchmark::State& state)
{
    const auto blockSize = (Index)state.range(0);
    GroupSamples samples;
    QuietHandler handler;
    CoreObject core(&handler);
    core.prepareToProcess(48000.0, blockSize);
    samples.bind(core);
    std::vector<float> left(blockSize), right(blockSize);
    float* channels[2] = {left.data(), right.data()};
    const auto run = [&] {
        for (int b = 0; b < blocksPerRound; ++b) {
            core.process(channels, 2, channels, 2, blockSize, nullptr, nullptr);
            core.getParameterInterface().drainEvents();
        }
    };
    run();
    keepSounding(core);
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(left.back());
        state.PauseTiming();
        keepSounding(core);
        state.ResumeTiming();
    }
}

void throughTheHostAdapter(benchmark::State& state)
{
    const auto blockSize = (int)state.range(0);
    GroupSamples samples;
    CustomAudioProcessor processor(patcherDescription);
    processor.prepareToPlay(48000.0, blockSize);
    samples.bind(processor.getCoreObject());
    juce::AudioBuffer<float> audio(2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    const auto run = [&] {
        for (int b = 0; b < blocksPerRound; ++b) {
            processor.processBlock(audio, midi);
            processor.drainPatchEvents();
        }
    };
    run();
    keepSounding(processor.getCoreObject());
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(audio.getSample(0, blockSize - 1));
        state.PauseTiming();
        keepSounding(processor.getCoreObject());
        state.ResumeTiming();
    }
}

void constructAndPrepare(benchmark::State& state)
{
    for (auto _ : state) {
        CustomAudioProcessor processor(patcherDescription);
        processor.prepareToPlay(48000.0, 512);
        benchmark::DoNotOptimize(processor.getLatencySamples());
    }
}

// From construction until the kit loading thread has handed every sample of the default kit to the
// engine and sent its lists (needs the default kit installed: scripts/install-kit.sh).
void defaultKitHandedOver(benchmark::State& state)
{
    for (auto _ : state) {
        CustomAudioProcessor processor(patcherDescription);
        auto& kits = processor.getKitManager();
        // Waits for the worker's read of the library, which resolves the default kit's request.
        if (!kits.findKit("Morrowcast", "Kit01").has_value()) {
            state.SkipWithError("the default kit is not installed");
            return;
        }
        while (kits.isRequestPending() || kits.getLoadState() != KitManager::loaded)
            juce::Thread::sleep(1);
    }
}

BENCHMARK(coreObjectAlone)->ArgName("block")->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(throughTheHostAdapter)->ArgName("block")->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(constructAndPrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(5);
BENCHMARK(defaultKitHandedOver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    // The processors' preset folders go to a temporary place, not the user's.
    const auto root = juce::File::createTempFile("tromvelix-benchmark");
    root.getChildFile("user").createDirectory();
    root.getChildFile("common").createDirectory();
    // The installed kit library, when there is one, so the default kit's loading can be timed.
    const auto installedKits = getKitsFolder();
    overrideShellFoldersForTests(root.getChildFile("user"), root.getChildFile("common"));
    if (installedKits.isDirectory())
        installedKits.copyDirectoryTo(root.getChildFile("common/Glorvantide/Tromvelix/Kits"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    clearShellFolderOverridesForTests();
    root.deleteRecursively();
    return 0;
}
