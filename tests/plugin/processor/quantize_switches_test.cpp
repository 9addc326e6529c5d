#include "processor/constants/patcher_description.h"
#include "processor/parameters/patch_float_parameter.h"
#include "processor/plugin/custom_audio_processor.h"
#include "processor/state/state_blob.h"
#include "tests/plugin/support/host_sets.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/plain_processor.h"
#include "tests/plugin/support/temporary_data_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

// The eight quantize switches choose "Quantize" with no editor open, whoever turns them on.
namespace {
using tromvelix::test::hostSets;

// Hears the host notifications of "Quantize" and the thread each came on.
struct QuantizeNotifications : juce::AudioProcessorListener {
    explicit QuantizeNotifications(int index) : quantizeIndex(index) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        if (index == quantizeIndex) {
            ++count;
            offMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
        }
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    int quantizeIndex;
    std::atomic<int> count{0}, offMessageThread{0};
};

class QuantizeSwitchesTest : public ::testing::Test {
protected:
    double quantize() { return processor.getCoreObject().getParameterValue(quantizeParameter().getPatchIndex()); }

    PatchFloatParameter& quantizeParameter()
    {
        return *dynamic_cast<PatchFloatParameter*>(processor.getValueTreeState().getParameter("Quantize"));
    }

    juce::RangedAudioParameter& parameter(const juce::String& id)
    {
        return *processor.getValueTreeState().getParameter(id);
    }

    // "Quantize" as the engine, the host's read-back, the parameter tree and a saved state have it.
    std::map<std::string, double> quantizeEverywhere()
    {
        auto& parameter = quantizeParameter();
        return {{"engine", quantize()},
                {"read-back", parameter.convertFrom0to1(parameter.getValue())},
                {"tree", processor.getValueTreeState().getRawParameterValue("Quantize")->load()},
                {"saved", processor.captureState().getChildWithProperty("id", "Quantize")["value"]}};
    }

    // What the message thread's timers do once the other threads are done: the switches tell a
    // choice made elsewhere, the tree looks twice for a value it lags behind, and what they post
    // is delivered.
    void messageThreadCatchesUp()
    {
        processor.getQuantizeSwitches().tellPendingChoice();
        processor.getParameterTreeCatchUp().look();
        processor.getParameterTreeCatchUp().look();
        tromvelix::test::dispatchPendingMessages();
    }

    static std::map<std::string, double> everywhere(double choice)
    {
        return {{"engine", choice}, {"read-back", choice}, {"tree", choice}, {"saved", choice}};
    }

    // A whole state with one value changed; without "Quantize" when `withQuantize` is false.
    juce::MemoryBlock stateWith(const char* id, double value, bool withQuantize)
    {
        auto state = processor.captureState();
        state.getChildWithProperty("id", id).setProperty("value", value, nullptr);
        if (!withQuantize)
            state.removeChild(state.getChildWithProperty("id", "Quantize"), nullptr);
        return stateToBlob(state);
    }

    tromvelix::test::TemporaryDataFolders folders;
    CustomAudioProcessor processor{patcherDescription};
};

TEST_F(QuantizeSwitchesTest, EachSwitchTurnedOnChoosesTheValueItNamesAndOffChangesNothing)
{
    // "Quantize" choices: 0 "Ext", 1 "8n", 2 "8nt", 3 "16n", 4 "16nt", 5 "32n", 6 "32nt", 7 "Off".
    const struct {
        const char* id;
        double choice;
    } cases[] = {
        {"Quant_Off", 7}, {"Quant_32nt", 6}, {"Quant_32n", 5}, {"Quant_16nt", 4},
        {"Quant_16n", 3}, {"Quant_8nt", 2},  {"Quant_8n", 1},  {"Quant_Ext", 0},
    };
    ASSERT_EQ(quantize(), 3.0);
    for (const auto& c : cases) {
        parameter(c.id).setValueNotifyingHost(1.0f);
        EXPECT_EQ(quantize(), c.choice) << c.id;
        EXPECT_EQ(processor.captureState().getChildWithProperty("id", "Quantize")["value"], juce::var(c.choice))
            << c.id;
    }

    // Off changes nothing; the same switch on again chooses again.
    quantizeParameter().setValueNotifyingHost(quantizeParameter().convertTo0to1(4.0f));
    parameter("Quant_8n").setValueNotifyingHost(0.0f);
    EXPECT_EQ(quantize(), 4.0);
    parameter("Quant_8n").setValueNotifyingHost(1.0f);
    EXPECT_EQ(quantize(), 1.0);
}

TEST_F(QuantizeSwitchesTest, AStateOrPresetTurningASwitchOnChoosesItsValue)
{
    const auto partial = stateWith("Quant_8nt", 1.0, false);
    processor.setStateInformation(partial.getData(), (int)partial.getSize());
    EXPECT_EQ(quantize(), 2.0);

    const auto preset = folders.user().getChildFile("switch.preset");
    const auto presetText = stateWith("Quant_32n", 1.0, false);
    ASSERT_TRUE(preset.replaceWithData(presetText.getData(), presetText.getSize()));
    processor.selectPreset(preset);
    EXPECT_EQ(quantize(), 5.0);

    // A state that names "Quantize" comes back as it was saved, wherever its entry stands.
    for (const bool quantizeFirst : {false, true}) {
        auto state = processor.captureState();
        state.getChildWithProperty("id", "Quant_Off").setProperty("value", 1.0, nullptr);
        auto entry = state.getChildWithProperty("id", "Quantize");
        state.moveChild(state.indexOf(entry), quantizeFirst ? 0 : state.getNumChildren() - 1, nullptr);
        const auto blob = stateToBlob(state);
        processor.setStateInformation(blob.getData(), (int)blob.getSize());
        EXPECT_EQ(quantize(), 5.0) << quantizeFirst;
        parameter("Quant_Off").setValueNotifyingHost(0.0f);
    }
}

class QuantizeSwitchesThreads : public QuantizeSwitchesTest {};

// Host automation turns a switch on on the audio thread: the engine has the choice at once, but
// nothing may tell the host anything there, so it is told on the message thread shortly after,
// once.
TEST_F(QuantizeSwitchesThreads, ASwitchTurnedOnOnTheAudioThreadChoosesAtOnceAndIsToldOnTheMessageThread)
{
    QuantizeNotifications notifications(quantizeParameter().getParameterIndex());
    processor.addListener(&notifications);

    std::thread audio([&] {
        auto& automated = parameter("Quant_32nt");
        automated.setValue(1.0f);
        automated.sendValueChangedMessageToListeners(1.0f);
    });
    audio.join();
    EXPECT_EQ(quantize(), 6.0);
    EXPECT_EQ(notifications.count, 0);
    EXPECT_TRUE(tromvelix::test::dispatchMessagesUntil([&] { return notifications.count > 0; }, 10000));
    // Told once: nothing is left for the timer's next tick to tell.
    processor.getQuantizeSwitches().tellPendingChoice();
    tromvelix::test::dispatchPendingMessages();
    EXPECT_EQ(quantize(), 6.0);
    EXPECT_EQ(notifications.count, 1);
    EXPECT_EQ(notifications.offMessageThread, 0);
    processor.removeListener(&notifications);
}

// Host automation turns a switch on and sets "Quantize" in the same block, on the audio thread,
// before the message thread comes round: the later of the two is the host's last word, for the
// engine, the host's read-back, the tree and a saved state alike once the message thread has run.
TEST_F(QuantizeSwitchesThreads, TheLaterOfASwitchTurnedOnAndAQuantizeSetDecides)
{
    // "Quantize" choices: 1 "8n", 3 "16n" (the default), 5 "32n". The host turns "Quant_8n" on
    // and sets "Quantize" to 16n, in the order given.
    const struct {
        float before;
        bool switchFirst;
        double after;
    } cases[] = {
        {3.0f, true, 3.0}, // the set repeats what "Quantize" read before the switch
        {5.0f, true, 3.0},
        {5.0f, false, 1.0},
        {3.0f, false, 1.0},
    };
    auto& quantizeSetting = quantizeParameter();
    auto& quant8n = parameter("Quant_8n");
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String("from ") + juce::String(c.before) +
                     (c.switchFirst ? ", switch first" : ", set first"));
        quantizeSetting.setValueNotifyingHost(quantizeSetting.convertTo0to1(c.before));
        quant8n.setValueNotifyingHost(0.0f);
        ASSERT_EQ(quantizeEverywhere(), everywhere(c.before));

        std::thread audio([&] {
            const auto set16n = [&] { hostSets(quantizeSetting, quantizeSetting.convertTo0to1(3.0f)); };
            if (!c.switchFirst)
                set16n();
            hostSets(quant8n, 1.0f);
            if (c.switchFirst)
                set16n();
        });
        audio.join();
        messageThreadCatchesUp();
        EXPECT_EQ(quantizeEverywhere(), everywhere(c.after));
    }
}

// Automation turns a switch on on the audio thread and the host saves at once, before the message
// thread has told anyone of the choice. The engine plays the choice, so the saved state names it
// beside the switch, and the project reopens playing it.
TEST_F(QuantizeSwitchesThreads, AStateSavedBeforeTheChoiceIsToldNamesItAndReopensPlayingIt)
{
    ASSERT_EQ(quantizeEverywhere(), everywhere(3.0));
    std::thread audio([&] { hostSets(parameter("Quant_32nt"), 1.0f); });
    audio.join();
    ASSERT_EQ(quantize(), 6.0);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto state = stateFromBlob(saved);
    EXPECT_EQ((double)state.getChildWithProperty("id", "Quantize")["value"], 6.0);
    EXPECT_EQ((double)state.getChildWithProperty("id", "Quant_32nt")["value"], 1.0);

    CustomAudioProcessor reopened{patcherDescription};
    reopened.prepareToPlay(48000.0, 512);
    reopened.setStateInformation(saved.getData(), (int)saved.getSize());
    juce::AudioBuffer<float> audioBlock(2, 512);
    juce::MidiBuffer midi;
    reopened.processBlock(audioBlock, midi);
    EXPECT_EQ(reopened.getCoreObject().getEngine().getParameterValue(quantizeParameter().getPatchIndex()), 6.0);

    messageThreadCatchesUp();
    EXPECT_EQ(quantizeEverywhere(), everywhere(6.0));
}

// A state restored after such a switch and before the message thread came round is the newer
// word: the switch from before must not overrule the state's own "Quantize", not even when the
// state names the value "Quantize" held before the switch.
TEST_F(QuantizeSwitchesThreads, AStateRestoredBeforeTheMessageThreadActsOnAnEarlierSwitchKeepsItsQuantize)
{
    for (const double saved : {4.0, 3.0}) {
        SCOPED_TRACE(saved);
        ASSERT_EQ(quantizeEverywhere(), everywhere(3.0));
        const auto state = stateWith("Quantize", saved, true);
        std::thread host([&] {
            auto& automated = parameter("Quant_Off");
            automated.setValue(1.0f);
            automated.sendValueChangedMessageToListeners(1.0f);
            processor.setStateInformation(state.getData(), (int)state.getSize());
        });
        host.join();
        messageThreadCatchesUp();
        EXPECT_EQ(quantizeEverywhere(), everywhere(saved));

        const auto back = stateWith("Quantize", 3.0, true);
        processor.setStateInformation(back.getData(), (int)back.getSize());
        parameter("Quant_Off").setValueNotifyingHost(0.0f);
    }
}

// A "Quantize" that holds the message thread the first time it reads as `holdAt` there: the
// moment at which a switch's choice is about to be told, and a state applied on another thread
// could slip in before the host hears it.
class HeldQuantize : public juce::RangedAudioParameter {
public:
    HeldQuantize() : juce::RangedAudioParameter(juce::ParameterID{"Quantize", 1}, "Quantize") {}

    float getValue() const override
    {
        const float current = value;
        if (current == holdAt && juce::MessageManager::existsAndIsCurrentThread() && !heldOnce.exchange(true)) {
            held.signal();
            release.wait(500);
        }
        return current;
    }
    void setValue(float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getText(float normalised, int) const override
    {
        return choices[juce::roundToInt(range.convertFrom0to1(normalised))];
    }
    float getValueForText(const juce::String& text) const override
    {
        return range.convertTo0to1((float)choices.indexOf(text));
    }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    const juce::StringArray choices{"Off", "32nt", "32n", "16nt", "16n", "8nt", "8n", "Ext"};
    const juce::NormalisableRange<float> range{0.0f, 7.0f, 1.0f};
    std::atomic<float> value{0.0f};
    std::atomic<float> holdAt{-1.0f};
    mutable std::atomic<bool> heldOnce{false};
    juce::WaitableEvent held, release;
};

// The last "Quantize" value the host heard of ("Quantize" is the first parameter).
struct LastHeardQuantize : juce::AudioProcessorListener {
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override
    {
        if (index == 0)
            value = newValue;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::atomic<float> value{-1.0f};
};

class HeldQuantizeProcessor : public tromvelix::test::PlainProcessor {
public:
    HeldQuantizeProcessor() : parameters(*this, nullptr, "TROMVELIX", layout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add(std::make_unique<HeldQuantize>());
        parameters.add(
            std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"Quant_Off", 1}, "Quant_Off", false));
        return parameters;
    }

    HeldQuantize& quantize() { return *dynamic_cast<HeldQuantize*>(parameters.getParameter("Quantize")); }

    juce::AudioProcessorValueTreeState parameters;
};

// The message thread is telling the choice of a switch turned on elsewhere when a host thread
// begins to apply a state naming "Quantize": the telling finishes first and the state then
// decides, so the parameter, what the next save stores and what the host heard last agree on the
// state's value.
TEST_F(QuantizeSwitchesThreads, AChoiceUnderWayWhenAStateBeginsFinishesBeforeTheStateDecides)
{
    HeldQuantizeProcessor held;
    LastHeardQuantize host;
    held.addListener(&host);
    auto& quantize = held.quantize();
    quantize.setValueNotifyingHost(quantize.getValueForText("16n"));
    QuantizeSwitches switches(held.parameters);
    auto state = held.parameters.copyState();
    state.getChildWithProperty("id", "Quantize").setProperty("value", 7.0, nullptr);
    quantize.holdAt = quantize.getValueForText("Off");

    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        switches.switchChanged("Quant_Off", 1.0f);
        if (quantize.held.wait(2000)) {
            switches.beginStateApply();
            held.parameters.replaceState(state);
            switches.endStateApply(true);
        }
        quantize.release.signal();
        done = true;
    });
    tromvelix::test::dispatchMessagesUntil([&] { return done.load(); }, 5000);
    hostThread.join();
    held.removeListener(&host);

    EXPECT_EQ(quantize.getText(quantize.getValue(), 8), juce::String("Ext"));
    EXPECT_EQ((double)held.parameters.copyState().getChildWithProperty("id", "Quantize")["value"], 7.0);
    EXPECT_EQ(quantize.getText(host.value, 8), juce::String("Ext"));
}
} // namespace
