#pragma once

#include <vector>

#include "runtime/engine/engine.h"
#include "tests/support/channel_buffers.h"
#include "tests/support/recording_patch.h"

namespace tromvelix::test {

// An engine with a recording patch installed and prepared, driven block by block.
// At 1000 Hz one sample is one millisecond, so event times read as sample counts.
struct EngineHarness {
    explicit EngineHarness(RecordingPatch* recording = new RecordingPatch(), double sampleRate = 1000,
                           patchrt::Index maxBlockSize = 10)
        : patch(recording),
          outputs(2, maxBlockSize)
    {
        engine.setPatcher(patch);
        engine.prepareToProcess(sampleRate, maxBlockSize, false);
    }

    // One block of `frames` (the prepared size by default) on two output channels.
    bool block(patchrt::Index frames = 0)
    {
        if (frames == 0)
            frames = patch->getMaxBlockSize();
        if (outputs[0].size() < frames)
            outputs = ChannelBuffers<double>(2, frames);
        midiOutput.clear();
        return engine.process(nullptr, 0, outputs.pointers(), 2, frames, &midiInput, &midiOutput);
    }

    // Runs a block and forgets what the patch recorded so far (the start-up block).
    void settle()
    {
        block();
        patch->calls.clear();
    }

    patchrt::Engine engine;
    RecordingPatch* patch; // owned by the engine
    ChannelBuffers<double> outputs;
    std::vector<patchrt::MidiEvent> midiInput;
    std::vector<patchrt::MidiEvent> midiOutput;
};

} // namespace tromvelix::test
