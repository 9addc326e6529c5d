#pragma once

#include "tools/plugin_loader.h"

// What the state round trip is judged by, one line each, so a check can compare two processes:
//
//   [<prefix>]parameter <index>: id "<format's id>" name "<name>" value <normalised> "<text>"
//   state kit: provider "<provider>" kit "<kit>"      (or "state kit: none")
//
// Values carry nine decimals: two different values of a parameter never print alike. Message
// thread.

void writeParameterValues(juce::AudioPluginInstance& plugin, const juce::String& prefix, juce::OutputStream& out);

// The kit named by the plug-in's own state inside a host state blob: the blob is the format
// layer's wrapping (VST3: an XML element holding the component's state in base64; VST 2.4: a
// chunk bank) around our XML text, whose root carries "provider" and "kit".
void writeSavedKit(const LoadedPlugin& plugin, const juce::MemoryBlock& hostState, juce::OutputStream& out);
