#pragma once

#include "tools/plugin_loader.h"

// Writes what a host learns about a plug-in before playing it: identity, buses, MIDI and every
// parameter with its range and texts, one "key: value" line each.
void writeIdentityReport(const LoadedPlugin& plugin, juce::OutputStream& out);
