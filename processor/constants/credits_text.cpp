#include "processor/constants/credits_text.h"

// The open-source projects and fonts the plug-in is built on, by name.
const juce::String creditsThankYouText{
    "JUCE, VST3 SDK, nlohmann-json, moodycamel concurrentqueue, moodycamel readerwriterqueue, "
    "GoogleTest, Google Benchmark, Roboto Condensed, zlib, libpng, libjpeg, FLAC, Ogg Vorbis"};
