#include "processor/data_folders.h"

#include "platform/shell_folders.h"

namespace {
// The base plus the child names, or an empty File when the platform gave no base: appending to
// an empty path would name a folder relative to the host's working directory (or the drive root),
// and creating that would scatter the plug-in's folders wherever the host happens to run.
juce::File folderBelow(ShellFolder base, std::initializer_list<const char*> children)
{
    auto folder = getShellFolder(base);
    if (folder == juce::File())
        return {};
    for (auto* child : children)
        folder = folder.getChildFile(child);
    return folder;
}

juce::File createdWhenMissing(const juce::File& folder)
{
    // A folder that cannot be created (no rights, a file in the way) is not an error here:
    // readers then find nothing and writers fail on their own.
    if (folder != juce::File() && !folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace

juce::File getUserDataFolder()
{
    return createdWhenMissing(folderBelow(ShellFolder::userApplicationData, {"Glorvantide", "Tromvelix"}));
}

juce::File getMachineDataFolder()
{
    return createdWhenMissing(folderBelow(ShellFolder::commonApplicationData, {"Glorvantide", "Tromvelix"}));
}

juce::File getUserPresetsFolder()
{
    return createdWhenMissing(
        folderBelow(ShellFolder::userApplicationData, {"Glorvantide", "Tromvelix", "User Presets"}));
}

juce::File getFactoryPresetsFolder()
{
    return createdWhenMissing(
        folderBelow(ShellFolder::commonApplicationData, {"Glorvantide", "Tromvelix", "Factory Presets"}));
}

juce::File getKitsFolder()
{
    return folderBelow(ShellFolder::commonApplicationData, {"Glorvantide", "Tromvelix", "Kits"});
}

juce::Array<juce::File> listKitsFolder()
{
    const auto kits = getKitsFolder();
    if (kits == juce::File() || !kits.isDirectory())
        return {};
    return kits.findChildFiles(juce::File::findDirectories, false, "*");
}
