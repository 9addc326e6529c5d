#pragma once

#include "processor/adapter/core_object_holder.h"
#include "processor/adapter/patch_message_listener_list.h"
#include "runtime/events/event_handler.h"
#include "runtime/parameters/parameter_event_interface.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <vector>

// The host adapter: a framework processor that runs the generated patch in its core object.
// It lays out its buses from the patch description, carries each host block to the patch and
// back (transport changes, MIDI in and out), sends bang and list messages into the patch from any
// thread, and hands the patch's message events to its listeners on the message thread.
// The block road runs on the host's audio thread and neither locks nor allocates; the sends only
// queue; listeners are added, removed and called on the message thread.
//
// What the patch sends out is drained on the message thread by a short timer that looks at a flag
// the audio thread sets: posting a message from the audio thread would allocate and lock there.
//
// The core-object holder precedes the framework's processor base, which is built from the patch's
// buses and must not outlive the patch; only the event handler interface, which the core object
// registers with while it is built, comes before it.
class PatchAudioProcessor : public patchrt::EventHandler,
                            public patchrt::CoreObjectHolder,
                            public juce::AudioProcessor,
                            private juce::Timer {
public:
    // Hears every message event of the patch, on the message thread. The event's list is shared:
    // a listener may keep copies of its values but owns nothing of it.
    class MessageListener {
    public:
        virtual void handlePatchMessage(const patchrt::MessageEvent& event) = 0;

    protected:
        ~MessageListener() = default;
    };

    // Receives the engine's events on the audio thread through the synchronous parameter
    // interface; it is never enabled, so it ignores them all.
    class SyncEventHandler : public patchrt::EventHandler {
    public:
        explicit SyncEventHandler(PatchAudioProcessor& owner) : adapter(&owner) {}

        void eventsAvailable() override {}
        void handleParameterEvent(const patchrt::ParameterEvent& event) override
        {
            if (enabled)
                adapter->handleParameterEvent(event);
        }

    private:
        bool enabled = false;
        PatchAudioProcessor* adapter;
    };

    // The tag of the number message by which a patch sets the plug-in's latency in samples.
    static constexpr patchrt::MessageTag latencyMessageTag = 0xF0EC649Cu;

    // Room for the MIDI events of any realistic block in both directions, so a block never grows
    // the vectors on the audio thread (a dense controller stream at 96 kHz stays well below it).
    static constexpr size_t midiEventsReserved = 4096;

    explicit PatchAudioProcessor(const nlohmann::json& description);

    // The host buses of a patch: the signal entries of the description's "inlets" and "outlets",
    // grouped by bus name; without readable entries, one input and one output bus sized by the
    // patch's own channel counts.
    static BusesProperties describeBuses(const nlohmann::json& description, patchrt::CoreObject& core);
    ~PatchAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Any thread: queued for the start of the next block, in the order sent from one thread.
    void sendBangMessage(patchrt::MessageTag tag);
    void sendListMessage(patchrt::MessageTag tag, const juce::Array<float>& values);

    // Message thread.
    void addMessageListener(MessageListener* listener);
    void removeMessageListener(MessageListener* listener);

    // Message thread: delivers what the patch sent out (parameter values, messages) now, as the
    // drain timer would at its next tick.
    void drainPatchEvents();

    // How often the message thread looks for events from the patch.
    static constexpr int drainIntervalMilliseconds = 10;

    // patchrt::EventHandler
    void eventsAvailable() override;
    void handleMessageEvent(const patchrt::MessageEvent& event) override;
    void handleStartupEvent(const patchrt::StartupEvent& event) override;

protected:
    // Runs the patch that `makePatcher` creates in place of the generated one (for tests).
    PatchAudioProcessor(const nlohmann::json& description, const patchrt::CoreObject::PatcherFactory& makePatcher);

    // The block road: transport changes and incoming MIDI to the patch, `runPatch` on the block,
    // the patch's MIDI back into `midi`. Returns what `runPatch` returns.
    template <typename RunPatch>
    auto processBlockWithEngine(juce::MidiBuffer& midi, RunPatch&& runPatch)
    {
        const auto now = getCoreObject().getCurrentTime();
        scheduleTransportChanges(now);
        collectMidiInput(midi, now);
        if constexpr (std::is_void_v<decltype(runPatch())>) {
            runPatch();
            writeMidiOutput(midi, now);
        } else {
            auto result = runPatch();
            writeMidiOutput(midi, now);
            return result;
        }
    }

    // Runs the core object in place on the buffer's channels with the adapter's MIDI vectors.
    template <typename Sample>
    void processInPlace(juce::AudioBuffer<Sample>& buffer)
    {
        buffer.setNotClear();
        auto* const* channels = buffer.getArrayOfWritePointers();
        const auto count = (patchrt::Index)buffer.getNumChannels();
        getCoreObject().process(channels, count, channels, count, (patchrt::Index)buffer.getNumSamples(), &midiInput,
                                &midiOutput);
    }

private:
    void timerCallback() override;

    void setUpBlockRoad();
    double patchSampleRate();
    void scheduleTransportChanges(patchrt::MillisecondTime now);
    void collectMidiInput(const juce::MidiBuffer& midi, patchrt::MillisecondTime now);
    void writeMidiOutput(juce::MidiBuffer& midi, patchrt::MillisecondTime now);

    std::vector<patchrt::MidiEvent> midiInput;
    std::vector<patchrt::MidiEvent> midiOutput;
    std::unique_ptr<SyncEventHandler> syncEventHandler;
    std::unique_ptr<patchrt::ParameterEventInterface> syncParameterInterface;

    double lastTempo = -1.0;
    std::int32_t lastTimeSigNumerator = 0;
    std::int32_t lastTimeSigDenominator = 0;
    double lastBeatTime = -1.0;
    bool lastTransportState = false;

    PatchMessageListenerList<MessageListener> messageListeners;
    // The buses as the patch describes them: the only layout the adapter accepts.
    BusesLayout describedLayout;
    std::atomic<bool> patchEventsWaiting{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatchAudioProcessor)
};
