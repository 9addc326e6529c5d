/*
 * Builds a processor and, when asked, an editor for editor tests. It also offers helpers to run
 * audio blocks, set the transport and parameters, write kit files and build list message events.
 * The editor is built on the processor, so every teardown path resets the editor before the
 * processor. rebuildProcessor resets both, then makes a new processor wired to the rig's play head
 * and prepared at the rig's sample rate and block size.
 */
#include "tests/editor/support/editor_rig.h"

#include "tests/editor/support/message_pump.h"

namespace tromvelix::test {

EditorRig::EditorRig()
{
    rebuildProcessor();
}

EditorRig::~EditorRig()
{
    // The editor goes first because it was built from the processor.
    editor.reset();
    processor.reset();
}

void EditorRig::rebuildProcessor()
{
    // Any open editor is destroyed here, so callers must call openEditor again after a rebuild.
    editor.reset();
    processor.reset();
    processor = std::make_unique<CustomAudioProcessor>(patcherDescription);
    processor->setPlayHead(&playHead);
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    // The transport starts stopped.
    setHostPlaying(false);
}

CustomAudioEditor& EditorRig::openEditor()
{
    editor = std::make_unique<CustomAudioEditor>(*processor);
    return *editor;
}

void EditorRig::playBlocks(int count)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i) {
        // The buffer and MIDI are cleared before every block, so each block starts from silence
        // and no events.
        buffer.clear();
        midi.clear();
        processor->processBlock(buffer, midi);
    }
    // Patch events produced by all the blocks are drained once, after the loop.
    processor->drainPatchEvents();
}

void EditorRig::setHostPlaying(bool playing)
{
    // The tempo is fixed at 120 BPM; only the playing flag varies.
    playHead.setTransport(120.0, playing);
}

juce::RangedAudioParameter& EditorRig::parameter(const juce::String& id)
{
    auto* found = processor->getValueTreeState().getParameter(id);
    // An unknown id throws std::runtime_error with the id in the message.
    if (found == nullptr)
        throw std::runtime_error("no parameter " + id.toStdString());
    return *found;
}

void EditorRig::setParameter(const juce::String& id, float valueInUnits)
{
    auto& p = parameter(id);
    // The value is given in the parameter's own units and converted to the normalised 0 to 1 range
    // before it is set with host notification.
    p.setValueNotifyingHost(p.convertTo0to1(valueInUnits));
}

juce::File EditorRig::writeKit(const juce::String& folder, const juce::String& provider,
                               const juce::StringArray& groupNames)
{
    // The kit XML holds a KIT element with provider and name attributes, an empty SAMPLES element
    // and a GROUPS element with one GROUP per name.
    juce::XmlElement kit("KIT");
    kit.setAttribute("provider", provider);
    kit.setAttribute("name", folder);
    kit.createNewChildElement("SAMPLES");
    auto* groups = kit.createNewChildElement("GROUPS");
    for (int i = 0; i < groupNames.size(); ++i) {
        auto* group = groups->createNewChildElement("GROUP");
        // Group ids start at 1, so the names {"A", "B"} get ids 1 and 2.
        group->setAttribute("id", i + 1);
        group->setAttribute("name", groupNames[i]);
    }
    // The file goes into a subfolder named after the kit, under the kits path of the rig's common
    // folder, and is named after the kit plus ".xml".
    const auto file =
        folders.common().getChildFile("Glorvantide/Tromvelix/Kits").getChildFile(folder).getChildFile(folder + ".xml");
    // Missing parent folders are created before the file is written.
    file.getParentDirectory().createDirectory();
    file.replaceWithText(kit.toString());
    return file;
}

patchrt::MessageEvent listMessage(patchrt::MessageTag tag, std::initializer_list<double> items)
{
    auto list = std::make_unique<patchrt::list>();
    // The items are pushed in the order given.
    for (const double item : items)
        list->push(item);
    // The list is wrapped in an event with the given tag; the other two arguments are fixed at 0
    // and 0.0.
    return patchrt::MessageEvent(tag, 0, 0.0, std::move(list));
}

} // namespace tromvelix::test
