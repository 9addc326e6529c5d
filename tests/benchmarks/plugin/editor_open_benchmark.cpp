// What a player waits for when the plug-in window opens: the editor built on a running processor
// and painted once at 416 x 576, offscreen. The first editor decodes the art into the image
// cache; the measured ones take it from there, as every later window in a session does. The
// median of the repetitions is the figure to read.

#include "editor/custom_audio_editor.h"
#include "processor/constants/patcher_description.h"
#include "tests/plugin/support/temporary_data_folders.h"

#include <benchmark/benchmark.h>

namespace {
struct Rig {
    juce::ScopedJuceInitialiser_GUI juce;
    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
};

void openAndPaint(CustomAudioProcessor& processor)
{
    CustomAudioEditor editor(processor);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    editor.paintEntireComponent(g, true);
    benchmark::DoNotOptimize(image.getPixelAt(0, 0));
}

void editorConstructionToFirstPaint(benchmark::State& state)
{
    Rig rig;
    rig.processor.prepareToPlay(48000.0, 480);
    openAndPaint(rig.processor);
    for (auto _ : state)
        openAndPaint(rig.processor);
}
} // namespace

BENCHMARK(editorConstructionToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
