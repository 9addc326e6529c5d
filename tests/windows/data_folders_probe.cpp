// Asks the data-folder functions for their folders on the real Windows shell folders (no test
// overrides) and reports what each call gave, for wine_check.py to judge inside the Wine prefix.
// One line a call, in call order: "<function>|<path>|<folder exists after the call: yes/no>".
// The kit library folder is asked for first and last, since no call may ever create it.

#include "processor/data_folders.h"

#include <iostream>

namespace {
void report(const char* function, const juce::File& folder)
{
    std::cout << function << "|" << folder.getFullPathName() << "|" << (folder.isDirectory() ? "yes" : "no") << "\n";
}
} // namespace

int main()
{
    report("getKitsFolder", getKitsFolder());
    report("getUserDataFolder", getUserDataFolder());
    report("getMachineDataFolder", getMachineDataFolder());
    report("getUserPresetsFolder", getUserPresetsFolder());
    report("getFactoryPresetsFolder", getFactoryPresetsFolder());
    report("getKitsFolder", getKitsFolder());
    std::cout << "listKitsFolder|" << listKitsFolder().size() << "\n";
    return 0;
}
