#pragma once

#include <juce_core/juce_core.h>

// The two base folders the data folders hang off: the per-user application data folder and the
// machine-wide one. On Windows they come from the shell; elsewhere from the framework's idea of
// the same places. Nothing is created here and no environment variable is read.
enum class ShellFolder { userApplicationData, commonApplicationData };

// The base folder, or an empty File when the platform cannot name one.
juce::File getShellFolder(ShellFolder which);

// Points both bases somewhere else until cleared, so tests never touch the real folders.
// An empty File for a base stands for a platform that cannot name that folder.
void overrideShellFoldersForTests(const juce::File& userApplicationData, const juce::File& commonApplicationData);
void clearShellFolderOverridesForTests();
