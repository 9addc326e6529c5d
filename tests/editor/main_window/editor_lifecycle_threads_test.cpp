#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "editor/displays/led_small_parameter.h"

#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpMessagesUntil;
using tromvelix::test::pumpPendingMessages;

// A host's automation as the plug-in wrappers apply it on the audio thread: the value, then the
// parameter's listeners.
void automate(juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.setValue(normalised);
    parameter.sendValueChangedMessageToListeners(normalised);
}

// Every parameter of the processor moved to a new value, different from block to block.
void automateEveryParameter(CustomAudioProcessor& processor, int block)
{
    for (auto* parameter : processor.getParameters())
        automate(*parameter, static_cast<float>((block * 37 + parameter->getParameterIndex()) % 100) / 100.0f);
}

// Plays the processor's blocks on a thread of its own, as a host's audio thread does, at about
// real time, until destroyed; before each block it runs the host's work for that block, if any.
class AudioThread {
public:
    explicit AudioThread(CustomAudioProcessor& processor, std::function<void(int)> beforeBlock = {})
        : thread([this, &processor, beforeBlock] {
              juce::AudioBuffer<float> buffer(2, EditorRig::blockSize);
              juce::MidiBuffer midi;
              while (!stop) {
                  if (beforeBlock)
                      beforeBlock(blocks.load());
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

    // Runs the message loop until this thread has played `count` more blocks, so that what the
    // test does on the message thread meets blocks however the machine shares its cores.
    [[nodiscard]] bool playWhilePumping(int count)
    {
        const int target = blocks.load() + count;
        pumpPendingMessages();
        return pumpMessagesUntil([this, target] { return blocks.load() >= target; });
    }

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
            ASSERT_TRUE(audio.playWhilePumping(1));
        }
        tromvelix::test::renderComponent(editor);
        rig.closeEditor();
        // Messages the patch sent while the editor was open are delivered to no one.
        ASSERT_TRUE(audio.playWhilePumping(1));
    }
}

// The window's controls, LEDs and quantize switches come and go while the host's audio thread
// tells every parameter's listeners of every change.
TEST(EditorLifecycleThreads, OpeningAndClosingWhileTheHostAutomatesEveryParameter)
{
    EditorRig rig;
    AudioThread audio(*rig.processor, [&rig](int block) { automateEveryParameter(*rig.processor, block); });
    for (int round = 0; round < 10; ++round) {
        auto& editor = rig.openEditor();
        ASSERT_TRUE(audio.playWhilePumping(1 + round % 4));
        tromvelix::test::renderComponent(editor);
        rig.closeEditor();
        ASSERT_TRUE(audio.playWhilePumping(round % 3));
    }
}

// What the host changes on its audio thread reaches the open window on the message thread.
TEST(EditorLifecycleThreads, AutomationOnTheAudioThreadReachesTheWindow)
{
    EditorRig rig;
    rig.setParameter("Quantize", 7.0f);
    rig.setParameter("Trig C Left", 0.0f);
    rig.setParameter("Looper Bars", 0.0f);
    auto& editor = rig.openEditor();
    auto* fader = dynamic_cast<juce::Slider*>(editor.findControl("slider Fader"));
    auto* laneToggle = dynamic_cast<juce::Button*>(editor.findControl("toggle Trig C Left"));
    auto* barsLed = dynamic_cast<LedSmallParameter*>(editor.findControl("looper bars led 3"));
    ASSERT_TRUE(fader != nullptr && laneToggle != nullptr && barsLed != nullptr);
    ASSERT_FALSE(laneToggle->getToggleState());
    ASSERT_FALSE(barsLed->isLit());

    std::thread host([&rig] {
        automate(rig.parameter("Fader"), 0.75f);
        automate(rig.parameter("Trig C Left"), 1.0f);
        auto& bars = rig.parameter("Looper Bars");
        automate(bars, bars.convertTo0to1(3.0f));
        automate(rig.parameter("Quant_16n"), 1.0f);
    });
    host.join();

    auto& quantize = rig.parameter("Quantize");
    EXPECT_TRUE(pumpMessagesUntil([&] {
        return fader->getValue() == 0.75 && laneToggle->getToggleState() && barsLed->isLit() &&
               quantize.getCurrentValueAsText() == "16n";
    })) << fader->getValue()
        << " " << laneToggle->getToggleState() << " " << barsLed->isLit() << " " << quantize.getCurrentValueAsText();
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
        ASSERT_TRUE(audioFirst.playWhilePumping(1));
        ASSERT_TRUE(audioSecond.playWhilePumping(1));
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
    ASSERT_TRUE(audioSecond.playWhilePumping(1));
    second.settingsTree().setProperty("theme", false, nullptr);
    EXPECT_TRUE(editorSecond.isDarkTheme());
    second.closeEditor();
}

} // namespace
