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
juce::String treeToXmlText (const juce::ValueTree& tree);

// What a reader takes beyond UTF-8 text with a processing instruction only as its declaration.
// `ownFiles`: nothing more; the plug-in writes the state, presets and settings itself.
// `handWritten`: files that people and other tools write (kit files) may open with a byte-order
// mark naming UTF-8 or UTF-16, and their processing instructions are dropped wherever they stand.
// Every bound above holds for both.
enum class TreeTextRules
{
    ownFiles,
    handWritten
};

// The tree in XML text, or an invalid tree when the bytes are not valid UTF-8 (after a UTF-16
// text is converted), do not parse as XML, or exceed the bounds above.
juce::ValueTree treeFromXmlBytes (const void* data, size_t size, TreeTextRules rules = TreeTextRules::ownFiles);

// The tree in a file, read as treeFromXmlBytes reads; invalid when the file is missing,
// unreadable or out of bounds (checked before it is read).
juce::ValueTree readTreeFile (const juce::File& file, TreeTextRules rules = TreeTextRules::ownFiles);

// Whether the file exists but holds no readable tree: what a reader would throw away.
bool fileHoldsNoReadableTree (const juce::File& file);

// Writes the text form to `target` through a temporary file beside it that then takes its place
// in one rename. Returns false, with `target` untouched and no temporary file left behind, when
// any step fails.
bool writeTreeFile (const juce::ValueTree& tree, const juce::File& target);
