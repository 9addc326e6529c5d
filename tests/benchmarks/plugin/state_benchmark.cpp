// What a host waits for when it saves or reopens a project: the state captured and written as a
// blob, and a blob read and applied, on a parameter tree the size of the instrument's (62
// parameters). Applying keeps the kit, as when a host restores the same project again.

#include "tests/plugin/state/small_parameter_processor.h"

#include <benchmark/benchmark.h>

namespace {
// The small tree's nine parameters plus floats up to the instrument's 62.
constexpr int extraFloats = 62 - 9;

struct StateRig {
    juce::ScopedJuceInitialiser_GUI juce;
    SmallParameterProcessor processor{extraFloats};
};

void captureToBlob(benchmark::State& state)
{
    StateRig rig;
    for (auto _ : state) {
        juce::MemoryBlock blob;
        rig.processor.getStateInformation(blob);
        benchmark::DoNotOptimize(blob.getData());
    }
}

void blobToApply(benchmark::State& state)
{
    StateRig rig;
    // Two states that differ in every stored value, applied in turn, so each apply moves every
    // parameter and runs its listeners.
    SmallParameterProcessor source{extraFloats};
    juce::MemoryBlock blobs[2];
    for (int i = 0; i < 2; ++i) {
        for (auto* p : source.getParameters())
            p->setValueNotifyingHost(i == 0 ? 0.25f : 0.75f);
        source.getStateInformation(blobs[i]);
    }

    int next = 0;
    for (auto _ : state) {
        const auto& blob = blobs[next ^= 1];
        rig.processor.setStateInformation(blob.getData(), (int)blob.getSize());
    }
}
} // namespace

BENCHMARK(captureToBlob)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(blobToApply)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
