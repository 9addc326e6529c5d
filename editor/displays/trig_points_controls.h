#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/adapter/patch_audio_processor.h"

class CustomAudioProcessor;

// The two rows of trigger points over the fader's travel: the right row as marks rising from the
// middle, the left row as marks falling from it, the outermost points longest and thickest, with
// short ticks midway between neighbours. It starts with evenly spaced rows, asks the patch for its
// rows when built, and follows "Left Trig Points" and "Right Trig Points". Takes no mouse clicks
// (the fader's hit area lies over it).
// Message thread only (the adapter delivers patch messages there).
class TrigPointsControls : public juce::Component, private PatchAudioProcessor::MessageListener {
public:
    static constexpr int pointsPerRow = 8;
    using Row = std::array<double, pointsPerRow>;

    explicit TrigPointsControls(CustomAudioProcessor& processor);
    ~TrigPointsControls() override;

    void setColour(juce::uint32 argb);
    juce::uint32 getColour() const { return colour; }
    const Row& getLeftPoints() const { return leftPoints; }
    const Row& getRightPoints() const { return rightPoints; }

    void paint(juce::Graphics& g) override;
    void handlePatchMessage(const patchrt::MessageEvent& event) override;

private:
    static Row evenlySpaced();

    juce::uint32 colour = 0;
    CustomAudioProcessor& processor;
    Row leftPoints = evenlySpaced();
    Row rightPoints = evenlySpaced();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrigPointsControls)
};
