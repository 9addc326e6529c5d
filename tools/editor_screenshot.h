#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens a plug-in binary's editor in a real desktop window at a given size and theme, plays the
// patch for a moment with the fader sweeping (so lanes fire and LEDs light), and writes what the
// window shows as a PNG. The theme and size reach the plug-in through a settings file in a home
// folder of the run's own, leaving the user's settings alone. Message thread; the patch plays on a
// thread of its own.
struct ScreenshotSettings {
    juce::File output;
    int width = 416;
    int height = 576;
    bool bright = false;
    // How long the patch plays before the picture; the picture waits further, up to half a
    // minute, for the window system to show the window.
    double seconds = 1.5;
};

// What happened while the window was open.
struct ScreenshotReport {
    int blocksPlayed = 0;
    bool faderSwept = false;
};

// Returns true on success; false with the reason in 'error'.
bool takeEditorScreenshot(const juce::File& pluginFile, const ScreenshotSettings& settings, ScreenshotReport& report,
                          juce::String& error);
