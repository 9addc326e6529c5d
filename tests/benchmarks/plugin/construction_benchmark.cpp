// What a host waits for while it opens a project with many instances: building one instance with
// a kit library of 10,000 small kits (100 makers of 100 kits each, the default kit among them).
// The library is read on the kit worker, so the figure must not grow with it; destroying the
// instance, with the worker perhaps still reading, is not timed.

#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/support/temporary_data_folders.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
constexpr int kMakers = 100;
constexpr int kKitsPerMaker = 100;

void writeLibrary(const juce::File& machineFolder)
{
    const auto kits = machineFolder.getChildFile("Glorvantide/Tromvelix/Kits");
    for (int maker = 0; maker < kMakers; ++maker) {
        const auto provider = maker == 0 ? juce::String("Morrowcast") : "Maker" + juce::String(maker);
        const auto folder = kits.getChildFile(provider);
        folder.createDirectory();
        for (int kit = 0; kit < kKitsPerMaker; ++kit) {
            const auto name = "Kit" + juce::String(kit + 1).paddedLeft('0', 2);
            folder.getChildFile(name + ".xml")
                .replaceWithText(
                    "<KIT provider=\"" + provider + "\" name=\"" + name +
                    "\">\n"
                    "  <SAMPLES><SAMPLE id=\"TRIG_01L\" group=\"1\" gain=\"0\" pan=\"0\" pitch=\"0\"/></SAMPLES>\n"
                    "  <GROUPS><GROUP id=\"1\" name=\"Kick\"/></GROUPS>\n"
                    "</KIT>\n");
        }
    }
}

void constructWithTenThousandKits(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tromvelix::test::TemporaryDataFolders folders;
    writeLibrary(folders.common());

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<CustomAudioProcessor>(patcherDescription);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        processor.reset();
    }
}
} // namespace

BENCHMARK(constructWithTenThousandKits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
