#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tromvelix::test {
// A play head whose position the test sets between blocks; no position at all when `position`
// is empty.
struct TestPlayHead : juce::AudioPlayHead {
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!position)
            return {};
        return *position;
    }

    void setTransport(double bpm, bool playing, double ppq = 0.0, int numerator = 4, int denominator = 4)
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        info.setPpqPosition(ppq);
        info.setTimeSignature(TimeSignature{numerator, denominator});
        position = info;
    }

    std::optional<PositionInfo> position;
};
} // namespace tromvelix::test
