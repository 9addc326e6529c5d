#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens a loaded plug-in's editor in a desktop window named windowTitle and runs the message loop
// until the window is closed (its close button, or the file closeRequest appearing) or the time
// is up, so that a script can drive the real window with the system's mouse and keyboard (for
// example xdotool under a virtual X server). Afterwards the plug-in's state is written to
// stateFile when one is given. Returns false when the plug-in has no editor.
bool runEditorSession(juce::AudioPluginInstance& plugin, double seconds, const juce::File& closeRequest,
                      const juce::File& stateFile);

inline constexpr const char* editorWindowTitle = "Tromvelix Test Host Editor";
