#include "processor/constants/patcher_description.h"
#include "processor/parameters/patch_float_parameter.h"
#include "processor/plugin/custom_audio_processor.h"
#include "processor/state/state_blob.h"
#include "tests/plugin/support/message_loop.h"
#include "tests/plugin/support/plain_processor.h"
#include "tests/plugin/support/temporary_data_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The eight quantize switches choose "Quantize" with no editor open, whoever turns them on.
namespace {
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

// Host automation turns a switch on on the audio thread: nothing may tell the host anything
// there, so the choice is made on the message thread shortly after.
TEST_F(QuantizeSwitchesThreads, ASwitchTurnedOnOnTheAudioThreadChoosesOnTheMessageThread)
{
    QuantizeNotifications notifications(quantizeParameter().getParameterIndex());
    processor.addListener(&notifications);

    std::thread audio([&] {
        auto& automated = parameter("Quant_32nt");
        automated.setValue(1.0f);
        automated.sendValueChangedMessageToListeners(1.0f);
    });
    audio.join();
    EXPECT_EQ(notifications.count, 0);
    EXPECT_TRUE(tromvelix::test::dispatchMessagesUntil([&] { return quantize() == 6.0; }));
    EXPECT_EQ(notifications.count, 1);
    EXPECT_EQ(notifications.offMessageThread, 0);
    processor.removeListener(&notifications);
}

// A state restored after such a switch and before the message thread came round is the newer
// word: the switch waiting from before must not overrule the state's own "Quantize".
TEST_F(QuantizeSwitchesThreads, AStateRestoredBeforeTheMessageThreadActsOnAnEarlierSwitchKeepsItsQuantize)
{
    const auto state = stateWith("Quantize", 4.0, true);
    std::thread host([&] {
        auto& automated = parameter("Quant_Off");
        automated.setValue(1.0f);
        automated.sendValueChangedMessageToListeners(1.0f);
        processor.setStateInformation(state.getData(), (int)state.getSize());
    });
    host.join();
    tromvelix::test::dispatchMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(quantize(), 4.0);
}

// A "Quantize" that holds the message thread inside its own change, just before it takes the
// value: the moment at which a state applied on another thread could slip in between.
class HeldQuantize : public juce::RangedAudioParameter {
public:
    HeldQuantize() : juce::RangedAudioParameter(juce::ParameterID{"Quantize", 1}, "Quantize") {}

    float getValue() const override { return value; }
    void setValue(float newValue) override
    {
        if (newValue == holdAt && juce::MessageManager::existsAndIsCurrentThread()) {
            held.signal();
            release.wait(500);
        }
        value = newValue;
    }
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
    float holdAt = -1.0f;
    juce::WaitableEvent held, release;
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

// The message thread is making the choice of a switch turned on elsewhere when a host thread
// begins to apply a state naming "Quantize": the choice finishes first and the state then
// decides, so the parameter and what the next save stores agree on the state's value.
TEST_F(QuantizeSwitchesThreads, AChoiceUnderWayWhenAStateBeginsFinishesBeforeTheStateDecides)
{
    HeldQuantizeProcessor held;
    auto& quantize = held.quantize();
    quantize.setValueNotifyingHost(quantize.getValueForText("16n"));
    QuantizeSwitches switches(held.parameters);
    auto state = held.parameters.copyState();
    state.getChildWithProperty("id", "Quantize").setProperty("value", 7.0, nullptr);
    quantize.holdAt = quantize.getValueForText("Off");

    std::atomic<bool> done{false};
    std::thread host([&] {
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
    host.join();

    EXPECT_EQ(quantize.getText(quantize.getValue(), 8), juce::String("Ext"));
    EXPECT_EQ((double)held.parameters.copyState().getChildWithProperty("id", "Quantize")["value"], 7.0);
}
} // namespace
