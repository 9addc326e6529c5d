#include "processor/settings/plugin_settings.h"

#include "platform/file_replacement.h"
#include "platform/read_only_file.h"
#include "processor/data_folders.h"
#include "processor/state/decimal_number.h"
#include "processor/state/tree_text.h"

namespace {
const juce::Identifier settingsType{"SETTINGS"};
const juce::Identifier midiNotesKey{"midiNotes"};
const char* const defaultMidiNotes = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27";

// Copies a regular file, opened without ever waiting; false, with no copy left, when it is not one
// or any step fails.
bool copyRegularFile(const juce::File& source, const juce::File& target)
{
    const auto in = ReadOnlyFile::openRegular(source);
    if (in == nullptr)
        return false;

    bool copied = false;
    {
        juce::FileOutputStream out(target);
        if (out.openedOk()) {
            juce::HeapBlock<char> buffer(1 << 16);
            std::uint64_t position = 0;
            copied = true;
            while (copied && position < in->getSize()) {
                const auto read = in->readAt(position, buffer.get(), 1 << 16);
                copied = read > 0 && out.write(buffer.get(), static_cast<size_t>(read));
                position += static_cast<std::uint64_t>(juce::jmax<std::int64_t>(read, 0));
            }
            out.flush();
            copied = copied && out.getStatus().wasOk();
        }
    }
    if (!copied)
        target.deleteFile();
    return copied;
}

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
        if (!copyRegularFile(file, getUnreadableCopyFile(file)))
            return false;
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

juce::File PluginSettings::getUnreadableCopyFile(const juce::File& settingsFile)
{
    auto copy = settingsFile.getSiblingFile("settings (unreadable).xml");
    for (int number = 2; copy.exists(); ++number)
        copy = settingsFile.getSiblingFile("settings (unreadable " + juce::String(number) + ").xml");
    return copy;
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
