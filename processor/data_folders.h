#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files. The user data folder holds the settings and the user's
// presets, the machine data folder the factory presets and the kit library. Each function may be
// called from any thread. When the platform cannot name a base folder, every function returns an
// empty File, which lists nothing and cannot be written to.

juce::File getUserDataFolder();       // created when missing
juce::File getMachineDataFolder();    // created when missing
juce::File getUserPresetsFolder();    // created when missing
juce::File getFactoryPresetsFolder(); // created when missing
juce::File getKitsFolder();           // never created

// The folders directly inside the kit library folder, in the file system's order.
juce::Array<juce::File> listKitsFolder();
