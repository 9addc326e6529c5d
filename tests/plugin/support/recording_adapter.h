#pragma once

#include "processor/adapter/patch_audio_processor.h"
#include "processor/constants/patcher_description.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {
// The host adapter around a recording patch (by default one stereo output, no parameters), so a
// test sees exactly what the block road hands the patch.
class RecordingAdapter : public PatchAudioProcessor {
public:
    explicit RecordingAdapter(const nlohmann::json& description = patcherDescription,
                              std::function<void(RecordingPatch&)> shape = {})
        : PatchAudioProcessor(description, [shape] {
              auto* made = new RecordingPatch();
              if (shape)
                  shape(*made);
              lastMade = made;
              return made;
          })
    {
        patch = lastMade;
    }

    using PatchAudioProcessor::processBlockWithEngine;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    // Owned by the core object.
    RecordingPatch* patch = nullptr;

private:
    // The members are built after the base, so the patch comes this way.
    static inline thread_local RecordingPatch* lastMade = nullptr;
};
} // namespace tromvelix::test
