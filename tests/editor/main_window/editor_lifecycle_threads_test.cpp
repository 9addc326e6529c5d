#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesFor;

// Plays the processor's blocks on a thread of its own, as a host's audio thread does, at about
// real time, until destroyed.
class AudioThread {
public:
    explicit AudioThread(CustomAudioProcessor& processor)
        : thread([this, &processor] {
              juce::AudioBuffer<float> buffer(2, EditorRig::blockSize);
              juce::MidiBuffer midi;
              while (!stop) {
                  buffer.clear();
                  midi.clear();
                  processor.processBlock(buffer, midi);
                  ++blocks;
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }
    std::atomic<int> blocks{0};

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

// The fader swept from the message thread, so lanes fire and the patch sends its messages.
void sweepFader(EditorRig& rig, int step)
{
    rig.setParameter("Fader", (step % 2 == 0) ? 0.05f : 0.95f);
}

TEST(EditorLifecycleThreads, OpeningAndClosingWhileThePatchPlays)
{
    EditorRig rig;
    rig.setHostPlaying(true);
    AudioThread audio(*rig.processor);
    for (int round = 0; round < 20; ++round) {
        auto& editor = rig.openEditor();
        editor.setSize(416 + 20 * round, 576 + 28 * round);
        for (int step = 0; step < 3; ++step) {
            sweepFader(rig, step);
            pumpMessagesFor(15);
        }
        tromvelix::test::renderComponent(editor);
        rig.closeEditor();
        // Messages the patch sent while the editor was open are delivered to no one.
        pumpMessagesFor(5);
    }
    EXPECT_GT(audio.blocks.load(), 20);
}

TEST(EditorLifecycleThreads, TwoInstancesWithAnEditorEach)
{
    EditorRig first;
    EditorRig second;
    AudioThread audioFirst(*first.processor);
    AudioThread audioSecond(*second.processor);
    auto& editorFirst = first.openEditor();
    auto& editorSecond = second.openEditor();

    for (int step = 0; step < 6; ++step) {
        sweepFader(first, step);
        sweepFader(second, step + 1);
        pumpMessagesFor(20);
    }
    // One settings store in the process: a theme switch reaches both windows.
    first.settingsTree().setProperty("theme", true, nullptr);
    EXPECT_FALSE(editorFirst.isDarkTheme());
    EXPECT_FALSE(editorSecond.isDarkTheme());
    // Each editor hears its own instance only.
    second.setParameter("Quant_8n", 1.0f);
    EXPECT_EQ(second.parameter("Quantize").getCurrentValueAsText(), "8n");
    EXPECT_NE(first.parameter("Quantize").getCurrentValueAsText(), "8n");

    first.closeEditor();
    pumpMessagesFor(30);
    second.settingsTree().setProperty("theme", false, nullptr);
    EXPECT_TRUE(editorSecond.isDarkTheme());
    second.closeEditor();
}

} // namespace
