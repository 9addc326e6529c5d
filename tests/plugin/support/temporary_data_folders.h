#pragma once

#include "platform/shell_folders.h"

#include <juce_core/juce_core.h>

namespace tromvelix::test {
// Points the per-user and machine-wide data folders into a fresh temporary folder while it lives,
// so a processor made by a test never touches the real ones.
class TemporaryDataFolders {
public:
    TemporaryDataFolders()
    {
        root.createDirectory();
        user().createDirectory();
        common().createDirectory();
        overrideShellFoldersForTests(user(), common());
    }

    ~TemporaryDataFolders()
    {
        clearShellFolderOverridesForTests();
        root.deleteRecursively();
    }

    juce::File user() const { return root.getChildFile("user"); }
    juce::File common() const { return root.getChildFile("common"); }

private:
    juce::File root = juce::File::createTempFile("tromvelix-folders");
};
} // namespace tromvelix::test
