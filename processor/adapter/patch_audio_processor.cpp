/*
 * Adapts a patch's core object to the framework's audio processor. The buses come from the
 * description's signal inlets and outlets, or from the core object's channel counts when the
 * description has none, and only that one layout is accepted afterwards. collectMidiInput turns
 * host MIDI into millisecond-stamped patch events, scheduleTransportChanges forwards tempo, time
 * signature, beat position and play state only when they change, and writeMidiOutput turns patch
 * MIDI back into sample offsets, all using the patcher's sample rate. eventsAvailable only raises
 * an atomic flag; a timer then drains patch events, and handleMessageEvent passes messages to the
 * registered listeners and applies latency messages.
 */
#include "processor/adapter/patch_audio_processor.h"

#include "runtime/lists/listbase.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>

namespace {
// Differs also when either side is NaN, so a NaN never hides a change.
bool differs(double reported, double last)
{
    // Example: a reported 120.0 against a last value of NaN compares unequal, so it counts as a
    // change.
    return !(reported == last);
}

// The interface type passed to createParameterInterface in setUpBlockRoad.
constexpr std::int32_t synchronousInterfaceType = 2;
} // namespace

namespace {
// Channel count per bus name, in ascending name order; nothing when the entry is not an array.
std::optional<std::map<std::string, int>> readSignalBuses(const nlohmann::json& entries, const std::string& defaultName)
{
    // Returning nothing, rather than an empty map, is what sends describeBuses to its
    // channel-count fallback.
    if (!entries.is_array())
        return std::nullopt;

    std::map<std::string, int> channelsPerBus;
    for (const auto& element : entries) {
        // Only entries with an index, a tag and type "signal" count; anything else in the list
        // adds no channel.
        if (!element.is_object() || !element.contains("index") || !element.contains("tag") ||
            !element.contains("type") || element["type"] != "signal")
            continue;

        auto busName = defaultName;
        if (element.contains("meta") && element["meta"].is_object()) {
            const auto& meta = element["meta"];
            if (meta.contains("bus") && meta["bus"].is_string())
                busName = meta["bus"].get<std::string>();
        }
        // Each signal entry adds one channel to its bus. Example: three signal inlets, two with
        // meta bus "Side" and one without, give {"Input": 1, "Side": 2}; the map orders buses by
        // name, not by position in the patch.
        ++channelsPerBus[busName];
    }
    return channelsPerBus;
}
} // namespace

PatchAudioProcessor::BusesProperties PatchAudioProcessor::describeBuses(const nlohmann::json& description,
                                                                        patchrt::CoreObject& core)
{
    BusesProperties buses;
    const auto add = [&buses](bool isInput, const juce::String& name, int channels) {
        // canonicalChannelSet gives mono for 1 channel and stereo for 2; the final true adds the
        // bus enabled.
        buses.addBus(isInput, name, juce::AudioChannelSet::canonicalChannelSet(channels), true);
    };

    try {
        if (description.is_object() && description.contains("inlets") && description.contains("outlets")) {
            const auto inputs = readSignalBuses(description["inlets"], "Input");
            // Outlets are read only when the inlets parsed, so either side failing leads to the
            // fallback.
            const auto outputs = inputs ? readSignalBuses(description["outlets"], "Output") : std::nullopt;
            // Empty inlet and outlet arrays still take this path and return no buses at all; the
            // fallback is used only when a list is missing or not an array.
            if (inputs && outputs) {
                for (const auto& [name, channels] : *inputs)
                    add(true, name, channels);
                for (const auto& [name, channels] : *outputs)
                    add(false, name, channels);
                return buses;
            }
        }
    } catch (const std::exception&) {
        // Any std::exception from reading the description falls through to the channel-count
        // fallback.
        std::cerr << "exception processing inlet json" << std::endl;
    }

    // A bus is added only for a nonzero count, so a patch without inputs gets no input bus.
    if (const auto inputs = (int)core.getNumInputChannels(); inputs != 0)
        add(true, "Input", inputs);
    if (const auto outputs = (int)core.getNumOutputChannels(); outputs != 0)
        add(false, "Output", outputs);
    return buses;
}

// Both constructors finish in setUpBlockRoad and differ only in whether the core object receives a
// patcher factory.
PatchAudioProcessor::PatchAudioProcessor(const nlohmann::json& description)
    : patchrt::CoreObjectHolder(this),
      juce::AudioProcessor(describeBuses(description, getCoreObject()))
{
    setUpBlockRoad();
}

PatchAudioProcessor::PatchAudioProcessor(const nlohmann::json& description,
                                         const patchrt::CoreObject::PatcherFactory& makePatcher)
    : patchrt::CoreObjectHolder(this, makePatcher),
      juce::AudioProcessor(describeBuses(description, getCoreObject()))
{
    setUpBlockRoad();
}

void PatchAudioProcessor::setUpBlockRoad()
{
    // Recorded straight after the base is built, so isBusesLayoutSupported compares against the
    // patch's own layout even if the host later asks for another.
    describedLayout = getBusesLayout();
    // Reserved up front so that blocks with up to midiEventsReserved events fill these vectors
    // without reallocating.
    midiInput.reserve(midiEventsReserved);
    midiOutput.reserve(midiEventsReserved);
    // The handler must exist first because the interface is created with a pointer to it; reset
    // takes the returned interface into syncParameterInterface.
    syncEventHandler = std::make_unique<SyncEventHandler>(*this);
    syncParameterInterface.reset(
        getCoreObject().getEngine().createParameterInterface(synchronousInterfaceType, syncEventHandler.get()));
    // Started last, so the first tick finds the handler and the interface already in place.
    startTimer(drainIntervalMilliseconds);
}

PatchAudioProcessor::~PatchAudioProcessor()
{
    messageListeners.clear();
    // The interface goes before the handler it was given.
    syncParameterInterface.reset();
    syncEventHandler.reset();
    // Swapping with an empty vector releases the reserved capacity, which clear alone would keep.
    std::vector<patchrt::MidiEvent>().swap(midiInput);
    std::vector<patchrt::MidiEvent>().swap(midiOutput);
    stopTimer();
}

const juce::String PatchAudioProcessor::getName() const
{
    return "Tromvelix";
}

void PatchAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // A negative block size becomes 0 before the conversion to patchrt::Index.
    getCoreObject().prepareToProcess(sampleRate, (patchrt::Index)juce::jmax(0, samplesPerBlock));
}

void PatchAudioProcessor::releaseResources()
{
}

void PatchAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Both precisions share processBlockWithEngine; only the buffer type handed to processInPlace
    // differs.
    processBlockWithEngine(midi, [&] { processInPlace(buffer); });
}

void PatchAudioProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBlockWithEngine(midi, [&] { processInPlace(buffer); });
}

double PatchAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PatchAudioProcessor::acceptsMidi() const
{
    // Reports MIDI input only when the core object has at least one MIDI input port.
    return const_cast<PatchAudioProcessor*>(this)->getCoreObject().getNumMidiInputPorts() != 0;
}

bool PatchAudioProcessor::producesMidi() const
{
    return const_cast<PatchAudioProcessor*>(this)->getCoreObject().getNumMidiOutputPorts() != 0;
}

bool PatchAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* PatchAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool PatchAudioProcessor::hasEditor() const
{
    return true;
}

bool PatchAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Only the layout the patch has: the patch writes just its own channels, and accepting every
    // layout makes the VST 2.4 wrapper announce the largest one it can find (64 outputs).
    return layouts.inputBuses == describedLayout.inputBuses && layouts.outputBuses == describedLayout.outputBuses;
}

void PatchAudioProcessor::sendBangMessage(patchrt::MessageTag tag)
{
    // A bang carries no payload, unlike the list sent by sendListMessage.
    getCoreObject().scheduleEvent(patchrt::MessageEvent(tag, 0, 0.0));
}

void PatchAudioProcessor::sendListMessage(patchrt::MessageTag tag, const juce::Array<float>& values)
{
    auto payload = std::make_unique<patchrt::list>();
    // Each float is widened to double and pushed in its original order.
    for (const auto value : values)
        payload->push((double)value);
    getCoreObject().scheduleEvent(patchrt::MessageEvent(tag, 0, 0.0, std::move(payload)));
}

void PatchAudioProcessor::addMessageListener(MessageListener* listener)
{
    messageListeners.add(listener);
}

void PatchAudioProcessor::removeMessageListener(MessageListener* listener)
{
    messageListeners.remove(listener);
}

void PatchAudioProcessor::eventsAvailable()
{
    // Only the flag is set here; the drain happens on a later timer tick, so any number of
    // notifications between two ticks lead to one drain.
    patchEventsWaiting.store(true);
}

void PatchAudioProcessor::timerCallback()
{
    if (patchEventsWaiting.load())
        drainPatchEvents();
}

void PatchAudioProcessor::drainPatchEvents()
{
    // Cleared first: events queued while the drain runs raise it again for the next tick.
    patchEventsWaiting.store(false);
    if (auto* parameterInterface = patchrt::EventHandler::getParameterInterface())
        parameterInterface->drainEvents();
}

void PatchAudioProcessor::handleMessageEvent(const patchrt::MessageEvent& event)
{
    // The value is truncated by the int cast, e.g. 64.7 becomes 64, and setLatencySamples is
    // called only when that differs from the current latency. The message is still broadcast
    // afterwards like any other.
    if (event.getTag() == latencyMessageTag && event.getKind() == patchrt::MessageEvent::Number) {
        const auto latency = (int)event.getNumValue();
        if (latency != getLatencySamples())
            setLatencySamples(latency);
    }
    messageListeners.broadcast(event);
}

void PatchAudioProcessor::handleStartupEvent(const patchrt::StartupEvent&)
{
}

double PatchAudioProcessor::patchSampleRate()
{
    // The patcher's rate, not the value last given to prepareToPlay, is what both MIDI conversions
    // below use.
    return getCoreObject().getEngine().getPatcher()->getSampleRate();
}

void PatchAudioProcessor::scheduleTransportChanges(patchrt::MillisecondTime now)
{
    auto* playHead = getPlayHead();
    // Without a play head or a position nothing is scheduled and the last reported values stay as
    // they are.
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;

    auto& core = getCoreObject();
    // Each quantity is sent only on change: a tempo that stays at 120 sends nothing, a step to 121
    // sends one TempoEvent stamped now.
    if (const auto tempo = position->getBpm(); tempo.hasValue() && differs(*tempo, lastTempo)) {
        lastTempo = *tempo;
        core.scheduleEvent(patchrt::TempoEvent{now, *tempo});
    }
    if (const auto signature = position->getTimeSignature();
        signature.hasValue() &&
        (signature->numerator != lastTimeSigNumerator || signature->denominator != lastTimeSigDenominator)) {
        lastTimeSigNumerator = signature->numerator;
        lastTimeSigDenominator = signature->denominator;
        core.scheduleEvent(patchrt::TimeSignatureEvent{now, lastTimeSigNumerator, lastTimeSigDenominator});
    }
    if (const auto beats = position->getPpqPosition(); beats.hasValue() && differs(*beats, lastBeatTime)) {
        lastBeatTime = *beats;
        core.scheduleEvent(patchrt::BeatTimeEvent{now, *beats});
    }
    if (const auto playing = position->getIsPlaying(); playing != lastTransportState) {
        lastTransportState = playing;
        core.scheduleEvent(patchrt::TransportEvent{now, playing ? 1 : 0});
    }
}

void PatchAudioProcessor::collectMidiInput(const juce::MidiBuffer& midi, patchrt::MillisecondTime now)
{
    midiInput.clear();
    const auto sampleRate = patchSampleRate();
    for (const auto metadata : midi) {
        patchrt::MidiEvent event;
        // Example: at 48000 Hz a message at sample 480 is stamped now + 10 ms.
        event.time = now + metadata.samplePosition * 1000.0 / sampleRate;
        event.port = 0;
        // Bytes beyond the third are dropped, so a longer message keeps only its first three.
        event.length = std::min(metadata.numBytes, 3);
        std::copy_n(metadata.data, event.length, event.data);
        // Inserting after every event with the same or an earlier time keeps midiInput sorted by
        // time and keeps arrival order among equal times.
        const auto after = std::upper_bound(midiInput.begin(), midiInput.end(), event.time,
                                            [](double time, const patchrt::MidiEvent& e) { return time < e.time; });
        midiInput.insert(after, event);
    }
}

void PatchAudioProcessor::writeMidiOutput(juce::MidiBuffer& midi, patchrt::MillisecondTime now)
{
    // Whatever the buffer held is replaced by the patch's output.
    midi.clear();
    const auto sampleRate = patchSampleRate();
    for (const auto& event : midiOutput) {
        // Rounds to the nearest sample: with now at 1000 ms, an event at 1010.4 ms and 48000 Hz
        // gives 499.2 + 0.5, which becomes 499.
        const auto position = (int)((event.time - now) * sampleRate / 1000.0 + 0.5);
        midi.addEvent(event.data, (int)event.length, position);
    }
    // Emptied after writing so no event is written into a second block.
    midiOutput.clear();
}
