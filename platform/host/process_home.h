#pragma once

#include <juce_core/juce_core.h>

// For the test host, on its main thread before it loads a plug-in: moves this process's home
// folder, and with it the per-user application data folder that the framework names there (the
// loaded plug-in's copy of the framework included), into `home`. Only the process changes; the
// user's folders are not touched. False where the platform takes that folder from elsewhere than
// the environment (Windows asks the shell).
bool moveProcessHomeFolder(const juce::File& home);

// Gives the process back the home folder it started with.
void restoreProcessHomeFolder();
