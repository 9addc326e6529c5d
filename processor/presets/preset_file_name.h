#pragma once

#include <juce_core/juce_core.h>

// Whether a name the user typed can become a preset file name as it stands, on every system the
// plug-in runs on: no path separator or drive, nothing that walks out of the folder ("." or
// ".."), no character or device name that Windows refuses, no trailing dot or space (which
// Windows drops, so the file would land under another name), and short enough for one file name
// once the extension is added. The empty name is allowed (it gives the file ".preset").
bool isPlainPresetName(const juce::String& name, const juce::String& extension);
