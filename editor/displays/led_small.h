#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An LED lit on command: flash() lights it fully for 300 ms after the last flash (the firing LEDs),
// setBrightness() holds a level until the next one (the level LEDs). Takes no mouse clicks.
// Message thread only.
class LedSmall : public juce::Component, private juce::Timer {
public:
    static constexpr int flashMs = 300;

    LedSmall();

    void flash();
    // Clamped to 0...1; a value that is not a number is 0.
    void setBrightness(double level);
    float getBrightness() const { return brightness; }
    // The alpha the LED is drawn with, 0 when it is not drawn at all.
    juce::uint8 drawnAlpha() const;

    void setColour(juce::uint32 argb);
    juce::uint32 getColour() const { return colour; }

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;

    float brightness = 0.0f;
    // When the current flash ends, on the millisecond counter.
    double flashEndsAt = 0.0;
    juce::uint32 colour = 0xffff0000u;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedSmall)
};
