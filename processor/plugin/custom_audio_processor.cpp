#include "processor/plugin/custom_audio_processor.h"

#include "editor/custom_audio_editor.h"
#include "processor/constants/default_kit.h"
#include "processor/constants/ids.h"
#include "processor/data_folders.h"
#include "processor/parameters/patch_enum_parameter.h"
#include "processor/parameters/patch_float_parameter.h"
#include "processor/state/processor_state.h"
#include "processor/state/state_blob.h"
#include "runtime/events/message_tag.h"

CustomAudioProcessor::CustomAudioProcessor(const nlohmann::json& description)
    : PatchAudioProcessor(description),
      PresetUiController(getUserPresetsFolder(), getFactoryPresetsFolder(), ".preset"),
      parameters(*this, &undoManager, Ids::TROMVELIX, createParameterLayout(getCoreObject())),
      kitManager(getCoreObject(),
                 [this](patchrt::MessageTag tag, const juce::Array<float>& values) { sendListMessage(tag, values); })
{
    // The library may not hold the default kit (nothing installed yet): then the patch stays silent
    // until a state or preset names a kit it does hold. The worker looks it up once it has read
    // the library, so building an instance reads none of it. Like any request, it is the kit a
    // state names until another is asked for, loaded or not: a host may save at once.
    kitManager.requestKit(DefaultKit::provider, DefaultKit::name);
    forEachListenedParameter([this](const juce::String& id) { parameters.addParameterListener(id, this); });
    sendListMessage(patchrt::messageTagHash(Ids::midiNotes.toString().toRawUTF8()), settings->getMidiNotes());
}

CustomAudioProcessor::~CustomAudioProcessor()
{
    forEachListenedParameter([this](const juce::String& id) { parameters.removeParameterListener(id, this); });
}

juce::AudioProcessorValueTreeState::ParameterLayout
CustomAudioProcessor::createParameterLayout(patchrt::CoreObject& core)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (patchrt::ParameterIndex index = 0; index < core.getNumParameters(); ++index) {
        patchrt::ParameterInfo info;
        core.getParameterInfo(index, &info);
        if (!info.visible)
            continue;
        if (info.enumValues != nullptr && info.steps > 0)
            layout.add(std::make_unique<PatchEnumParameter>(index, info, core));
        else
            layout.add(std::make_unique<PatchFloatParameter>(index, info, core));
    }
    for (const auto* id : Ids::quantizeSwitches)
        layout.add(
            std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id->toString(), 1}, id->toString(), false));
    return layout;
}

template <typename Visit>
void CustomAudioProcessor::forEachListenedParameter(Visit&& visit)
{
    for (const auto child : parameters.state) {
        const auto id = child.getProperty(Ids::id).toString();
        if (!isPerformanceParameter(id))
            visit(id);
    }
}

void CustomAudioProcessor::updateHostPlaying()
{
    auto playing = false;
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            playing = position->getIsPlaying();
    hostPlaying.exchange(playing);
}

void CustomAudioProcessor::waitForKitWhenOffline()
{
    // A bounce must sound from its first block; a real-time host never waits here.
    if (isNonRealtime())
        kitManager.waitForHandOver(offlineKitWaitMs);
}

void CustomAudioProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    waitForKitWhenOffline();
    updateHostPlaying();
    processBlockWithEngine(midi, [&] { processInPlace(buffer); });
}

void CustomAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    waitForKitWhenOffline();
    updateHostPlaying();
    processBlockWithEngine(midi, [&] { processInPlace(buffer); });
}

juce::AudioProcessorEditor* CustomAudioProcessor::createEditor()
{
    return new CustomAudioEditor(*this);
}

int CustomAudioProcessor::getNumPrograms()
{
    return 1;
}
int CustomAudioProcessor::getCurrentProgram()
{
    return 0;
}
void CustomAudioProcessor::setCurrentProgram(int)
{
}
const juce::String CustomAudioProcessor::getProgramName(int)
{
    return {};
}
void CustomAudioProcessor::changeProgramName(int, const juce::String&)
{
}

void CustomAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    destData = stateToBlob(captureState());
}

void CustomAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    applyState(stateFromBlob(data, (size_t)juce::jmax(0, sizeInBytes)));
    selectPreset({});
}

juce::ValueTree CustomAudioProcessor::captureState()
{
    // What plays is the loaded kit; what is saved is the kit last asked for, even one this
    // machine lacks or that has not loaded yet, so a save never loses a project's kit.
    if (const auto requested = kitManager.getRequestedKit())
        return captureProcessorState(parameters, requested->provider, requested->kitName);
    const auto kit = kitManager.getKit(kitManager.getCurrentIndex());
    return captureProcessorState(parameters, kit.provider, kit.getFile());
}

void CustomAudioProcessor::applyState(const juce::ValueTree& state)
{
    quantizeSwitches.beginStateApply();
    applyProcessorState(parameters, undoManager, state,
                        [this](const juce::String& provider, const juce::String& kitName) {
                            return kitManager.requestKit(provider, kitName);
                        });
    quantizeSwitches.endStateApply(state.getChildWithProperty(Ids::id, Ids::Quantize.toString()).isValid());
}

void CustomAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    markDirty();
    quantizeSwitches.switchChanged(parameterID, newValue);
}
