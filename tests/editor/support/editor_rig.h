#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/custom_audio_editor.h"
#include "processor/constants/patcher_description.h"
#include "processor/plugin/custom_audio_processor.h"
#include "tests/plugin/support/temporary_data_folders.h"
#include "tests/plugin/support/test_play_head.h"

namespace tromvelix::test {

// A processor of its own (data folders in a temporary place, so no kit library unless a test writes
// one) with a play head the test sets, and an editor opened on it on demand.
class EditorRig {
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;

    EditorRig();
    ~EditorRig();

    CustomAudioEditor& openEditor();
    void closeEditor() { editor.reset(); }
    CustomAudioEditor& getEditor() { return *editor; }

    // Runs blocks of the patch (transport as set on the play head), then hands what the patch sent
    // out to the listeners, as the message thread's drain does.
    void playBlocks(int count);
    void setHostPlaying(bool playing);

    juce::RangedAudioParameter& parameter(const juce::String& id);
    // Sets a parameter from the host's side, through its normalised form.
    void setParameter(const juce::String& id, float valueInUnits);
    juce::ValueTree settingsTree() { return processor->getSettings().getTree(); }

    // Writes a kit file with these group names into the kit library (before the processor scans it:
    // call writeKit, then rebuildProcessor).
    juce::File writeKit(const juce::String& folder, const juce::String& provider, const juce::StringArray& groupNames);
    // A fresh processor (it scans the kit library anew); the editor is closed first.
    void rebuildProcessor();

    TemporaryDataFolders folders;
    TestPlayHead playHead;
    std::unique_ptr<CustomAudioProcessor> processor;

private:
    std::unique_ptr<CustomAudioEditor> editor;
};

// A patch message as the adapter delivers it.
patchrt::MessageEvent listMessage(patchrt::MessageTag tag, std::initializer_list<double> items);

} // namespace tromvelix::test
