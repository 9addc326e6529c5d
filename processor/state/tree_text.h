#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The one XML text form the plug-in keeps its own files in: the host's state blob, preset files
// and the settings file. Reading is bounded, so a damaged or hostile file cannot exhaust memory
// or the stack of the thread that reads it; writing replaces a file in one rename, so the old
// file stays whole when anything fails. Any thread; nothing here is shared.

// Larger than anything the plug-in writes by two orders of magnitude.
inline constexpr size_t maxTreeTextBytes = 1024 * 1024;

// The parser and the tree conversions recurse once per nesting level. Counting every '<' that
// does not close a tag bounds the nesting without having to second-guess the parser; the
// plug-in's own files hold about sixty elements.
inline constexpr int maxTreeTextElements = 512;

// The text form: XML declaration, an empty line, two-space indentation, attributes wrapped after
// 60 columns, "\r\n" line ends. An invalid tree gives an empty string.
juce::String treeToXmlText(const juce::ValueTree& tree);

// Every reader takes UTF-8 text, with or without a byte-order mark, and UTF-16 text in either
// byte order that opens with its mark: the plug-in writes its own files without a mark, but text
// editors and other tools add one. What the rules add beyond that:
// `ownFiles`: nothing more; a processing instruction only as the declaration at the start.
// `handWritten`: files that people and other tools write (kit files) may hold processing
// instructions anywhere; they are dropped wherever they stand.
// Every bound above holds for both.
enum class TreeTextRules { ownFiles, handWritten };

// The tree in XML text, or an invalid tree when the bytes are not valid UTF-8 (after a UTF-16
// text is converted), do not parse as XML, or exceed the bounds above.
juce::ValueTree treeFromXmlBytes(const void* data, size_t size, TreeTextRules rules = TreeTextRules::ownFiles);

// The tree in a file, read as treeFromXmlBytes reads; invalid when the file is missing,
// unreadable or out of bounds (checked before it is read).
juce::ValueTree readTreeFile(const juce::File& file, TreeTextRules rules = TreeTextRules::ownFiles);

// What reading a tree file found, for a caller that must tell a file it could not get at (which
// may well read the next time) from one whose bytes it read and threw away.
enum class TreeFileFinding {
    missing,  // nothing at the path
    unopened, // something is there but could not be opened or read: out of file handles, held
              // by another program, an I/O error, or no regular file
    damaged,  // the bytes were read, or the size was seen, and they hold no readable tree
    read,     // the tree was read
};

struct TreeFileReading {
    TreeFileFinding finding = TreeFileFinding::missing;
    juce::ValueTree tree; // valid only when read
};

// The tree in a file as readTreeFile reads it, with what the reading found.
TreeFileReading readTreeFileWithFinding(const juce::File& file, TreeTextRules rules = TreeTextRules::ownFiles);

// Writes the text form to `target` through a temporary file beside it that then takes its place
// in one rename (platform/file_replacement.h), so a reader or a second writer at the same moment
// finds the old file or the new one, whole. Returns false, with `target` untouched and no
// temporary file left behind, when any step fails or `target` is no regular file (a folder, a
// device, a FIFO; also at the end of its links).
bool writeTreeFile(const juce::ValueTree& tree, const juce::File& target);
