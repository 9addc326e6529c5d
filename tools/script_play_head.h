#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The transport a scripted render shows the plug-in: sample position, tempo, time signature,
// playing state and the musical position, which advances only while playing.
class ScriptPlayHead : public juce::AudioPlayHead {
public:
    explicit ScriptPlayHead(double sampleRate) : rate(sampleRate) {}

    void setTempo(double bpm) { tempo = bpm; }
    void setTimeSignature(int numerator, int denominator) { signature = {numerator, denominator}; }
    void setPlaying(bool shouldPlay) { playing = shouldPlay; }

    // Moves to the start of the next block of 'numSamples'.
    void advance(int numSamples)
    {
        if (playing)
            quarterNotes += numSamples / rate * tempo / 60.0;
        samplePosition += numSamples;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples(samplePosition);
        info.setTimeInSeconds((double)samplePosition / rate);
        info.setBpm(tempo);
        info.setTimeSignature(signature);
        info.setPpqPosition(quarterNotes);
        const double barLength = signature.numerator * 4.0 / signature.denominator;
        info.setPpqPositionOfLastBarStart(std::floor(quarterNotes / barLength) * barLength);
        info.setIsPlaying(playing);
        return info;
    }

private:
    double rate;
    double tempo = 120.0;
    TimeSignature signature{4, 4};
    bool playing = false;
    juce::int64 samplePosition = 0;
    double quarterNotes = 0.0;
};
