#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// Keeps the parameter tree with what the parameters hold. The tree learns a value from the
// listener call that follows each set, and that call reads the parameter before it keeps what it
// read; so when two threads set one parameter at the same moment (an editor gesture while
// automation plays), the earlier set's call can keep its value after the later set's call has
// kept the newer one. A patch report that corrects what the host reads back calls no listener
// at all. Either way the tree would hold an older value than the engine plays until something set
// that parameter again, and a project saved from it would reopen differently.
//
// A message-thread timer looks for such a gap and tells the parameter's listeners the value the
// parameter holds, as a set does, so the tree, the editor's controls and the host all hear it.
// A set calls its listeners right after it is made, so a gap seen once may be one still on its
// way; only a gap seen unchanged at two looks in a row is told.
class ParameterTreeCatchUp : private juce::Timer {
public:
    static constexpr int intervalMilliseconds = 10;

    explicit ParameterTreeCatchUp(juce::AudioProcessorValueTreeState& parameters);
    ~ParameterTreeCatchUp() override;

    // Message thread: one look at every parameter, as each tick of the timer takes.
    void look();

private:
    void timerCallback() override;

    struct Watched {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* treeValue = nullptr;
        // The gap seen at the last look, if any: the parameter's plain value and the tree's.
        bool gapSeen = false;
        float held = 0.0f, tree = 0.0f;
    };
    std::vector<Watched> watched;
};
