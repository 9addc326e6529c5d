#include "processor/settings/plugin_settings.h"

#include "platform/file_replacement.h"
#include "processor/data_folders.h"
#include "processor/state/decimal_number.h"
#include "processor/state/tree_text.h"

namespace {
const juce::Identifier settingsType{"SETTINGS"};
const juce::Identifier midiNotesKey{"midiNotes"};
const char* const defaultMidiNotes = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27";

// The file's tree completed with the defaults, with every property that `current` changed since
// `asLoaded` set or removed on top. Holders set properties only; children are the file's.
juce::ValueTree withSessionChanges(const juce::ValueTree& fileTree, const juce::ValueTree& asLoaded,
                                   const juce::ValueTree& current)
{
    auto merged = PluginSettings::withDefaults(fileTree);
    for (int i = 0; i < current.getNumProperties(); ++i) {
        const auto name = current.getPropertyName(i);
        if (!asLoaded.hasProperty(name) || !asLoaded[name].equalsWithSameType(current[name]))
            merged.setProperty(name, current[name], nullptr);
    }
    for (int i = 0; i < asLoaded.getNumProperties(); ++i)
        if (!current.hasProperty(asLoaded.getPropertyName(i)))
            merged.removeProperty(asLoaded.getPropertyName(i), nullptr);
    return merged;
}
} // namespace

PluginSettings::PluginSettings()
{
    const auto reading = readTreeFileWithFinding(getSettingsFile());
    tree = withDefaults(reading.tree);
    if (reading.finding == TreeFileFinding::unopened || reading.finding == TreeFileFinding::damaged)
        treeAsLoaded = tree.createCopy();
}

PluginSettings::~PluginSettings()
{
    save();
}

juce::ValueTree& PluginSettings::getTree()
{
    return tree;
}

juce::Array<float> PluginSettings::getMidiNotes() const
{
    return parseMidiNotes(tree[midiNotesKey].toString());
}

bool PluginSettings::save()
{
    const auto file = getSettingsFile();
    if (treeAsLoaded.isValid() && !takeInTheFile(file))
        return false;
    return writeTreeFile(tree, file);
}

bool PluginSettings::takeInTheFile(const juce::File& file)
{
    // Defaults written over a file we did not read would lose whatever the user had in it; by
    // now a file that could not be opened at load (out of file handles, held by another
    // program) usually reads.
    const auto reading = readTreeFileWithFinding(file);
    switch (reading.finding) {
    case TreeFileFinding::read: {
        const auto merged = withSessionChanges(reading.tree, treeAsLoaded, tree);
        // The tree itself stays, so that whoever listens to it goes on hearing; only a file
        // with another root needs a tree of that type.
        if (merged.hasType(tree.getType()))
            tree.copyPropertiesAndChildrenFrom(merged, nullptr);
        else
            tree = merged;
        break;
    }
    case TreeFileFinding::damaged:
        // Renamed, not copied, so a damaged file of any size costs one rename. Through a link, the
        // file at the end of the links moves, within its own folder, and the save then makes a
        // fresh file there: the link stays a link to where the user keeps the settings, the damaged
        // file lies beside them, and no rename has to cross from there into the link's folder,
        // which may be on another file system.
        if (!moveFileAsideWithoutReplacing(file, getUnreadableFileName)) {
            juce::Logger::writeToLog("Settings not saved: " + file.getFullPathName() +
                                     " holds no readable settings and could not be moved aside to keep it, "
                                     "so it is left as it is; this session's changes to the settings are "
                                     "kept in memory only");
            return false;
        }
        break;
    case TreeFileFinding::unopened: {
        // A FIFO, a device or a folder in its place (or at the end of its links) is no settings
        // file and nothing a save may replace: the log says what it is, so the user can clear it.
        auto why = replacementRefusal(file);
        if (why.isEmpty())
            why = file.getFullPathName() + " could not be read, at load or now, and is left as it is";
        juce::Logger::writeToLog("Settings not saved: " + why +
                                 "; this session's changes to the settings are kept in memory only");
        return false;
    }
    case TreeFileFinding::missing:
        break;
    }
    treeAsLoaded = {};
    return true;
}

juce::File PluginSettings::getSettingsFile()
{
    return getUserDataFolder().getChildFile("settings.xml");
}

juce::String PluginSettings::getUnreadableFileName(int number)
{
    return number <= 1 ? "settings (unreadable).xml" : "settings (unreadable " + juce::String(number) + ").xml";
}

juce::ValueTree PluginSettings::readSettings(const juce::File& file)
{
    return withDefaults(readTreeFile(file));
}

juce::ValueTree PluginSettings::withDefaults(juce::ValueTree settings)
{
    if (!settings.isValid())
        settings = juce::ValueTree(settingsType);
    if (!settings.hasProperty(midiNotesKey))
        settings.setProperty(midiNotesKey, defaultMidiNotes, nullptr);
    return settings;
}

juce::Array<float> PluginSettings::parseMidiNotes(const juce::String& text)
{
    // Runs of separators count as one, so a hand-edited map with a double space or a final line
    // break does not gain a note that shifts every later one.
    juce::StringArray tokens;
    tokens.addTokens(text, " \t\r\n", "\"");
    tokens.removeEmptyStrings(false);

    juce::Array<float> notes;
    for (const auto& token : tokens)
        notes.add(toFloatSaturating(leadingDecimalValue(token.unquoted())));
    return notes;
}
