#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings (theme, editor size, note map), one store per process shared by every
// processor, editor and settings window through juce::SharedResourcePointer<PluginSettings>: the
// first share reads "settings.xml" in the user data folder, the last release writes it back.
// Shares may be taken and released on any thread (the pointer's spin lock guards them); the tree
// itself belongs to the message thread.
class PluginSettings {
public:
    PluginSettings();
    ~PluginSettings();

    // The settings tree, type "SETTINGS"; holders read and set its properties directly and may
    // listen to it.
    juce::ValueTree& getTree();

    // The note map: one MIDI note per kit sample, in sample order, from "midiNotes".
    juce::Array<float> getMidiNotes() const;

    // Writes the tree to the settings file, replacing it in one rename. When the file was there at
    // load but its values were not taken, it is read again first, so that nothing the user had in
    // it is replaced by values that were never read from it:
    // - it reads now: its values are kept, with the properties changed since the load on top, and
    //   the store takes them;
    // - it is damaged: it is moved aside, renamed within its folder (see getUnreadableFileName),
    //   so the user can recover it; through a link, the file the link leads to moves, within its
    //   own folder, and the link stays; when it cannot be moved, nothing is written;
    // - it still cannot be read, or is no regular file at all (a FIFO, a device or a folder in its
    //   place or at the end of its links): nothing is written and the log says why.
    // Returns whether the file was written.
    bool save();

    static juce::File getSettingsFile();

    // The names an unreadable settings file is moved aside under, tried in turn from 1 until one
    // is free: "settings (unreadable).xml", "settings (unreadable 2).xml", ...
    static juce::String getUnreadableFileName(int number);

    // The tree a settings file gives: its content, or the default tree when it is missing or
    // unreadable, with the default "midiNotes" added when it has none.
    static juce::ValueTree readSettings(const juce::File& file);

    // A tree read from a settings file completed as readSettings completes it: the default tree
    // for an invalid one, the default "midiNotes" added when absent.
    static juce::ValueTree withDefaults(juce::ValueTree settings);

    // The numbers in a note-map text: tokens split at spaces, tabs, carriage returns and line
    // feeds (double quotes keep a token together), each worth its leading number or 0.
    static juce::Array<float> parseMidiNotes(const juce::String& text);

private:
    // Whether the save may go on after the file, whose values the load did not take, was read
    // again (see save).
    bool takeInTheFile(const juce::File& file);

    juce::ValueTree tree;
    // A copy of the tree as loaded, while the file was there but its values were not taken (it
    // could not be read, or it was damaged): what tells this session's changes from the defaults.
    // Invalid once the file's values are known.
    juce::ValueTree treeAsLoaded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginSettings)
};
