#include "processor/state/tree_text.h"

#include <set>

namespace
{
// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF. The framework's own check lets overlong forms through, and names read from them come
// back out as different bytes.
bool isWellFormedUtf8 (const unsigned char* text, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  length = 3;
        else if (lead == 0xed)                  { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else if (lead == 0xf4)                  { length = 4; high = 0x8f; }
        else
            return false;

        if (size - i < length || text[i + 1] < low || text[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (text[i + k] < 0x80 || text[i + k] > 0xbf)
                return false;
        i += length;
    }
    return true;
}

bool withinElementBound (const char* text, size_t size)
{
    int opened = 0;
    for (size_t i = 0; i < size; ++i)
        if (text[i] == '<' && (i + 1 >= size || text[i + 1] != '/'))
            if (++opened > maxTreeTextElements)
                return false;
    return true;
}

// The parser accepts a document that stops inside its root's opening tag as a root without
// children; a whole document ends with the closing '>' of its root.
bool endsLikeAWholeDocument (const char* text, size_t size)
{
    while (size > 0 && (juce::CharacterFunctions::isWhitespace (text[size - 1]) || text[size - 1] == 0))
        --size;
    return size > 0 && text[size - 1] == '>';
}
// The framework's parser never returns from a processing instruction inside an element that text
// follows ("<a><?x?>b</a>"). Our files carry one only as their declaration, at the very start.
bool hasProcessingInstructionOnlyAtTheStart (const char* text, size_t size)
{
    size_t start = 0;
    while (start < size && juce::CharacterFunctions::isWhitespace (text[start]))
        ++start;
    for (size_t i = start + 1; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;
    return true;
}

// XML forbids an attribute twice in one element; the tree would keep both and a later write only
// one of them, so what was read and what is written back would differ.
bool hasRepeatedProperty (const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! names.insert (tree.getPropertyName (i)).second)
            return true;
    for (const auto& child : tree)
        if (hasRepeatedProperty (child))
            return true;
    return false;
}
} // namespace

juce::String treeToXmlText (const juce::ValueTree& tree)
{
    if (auto xml = tree.createXml())
        return xml->toString();
    return {};
}

juce::ValueTree treeFromXmlBytes (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxTreeTextBytes)
        return {};

    const auto* text = static_cast<const char*> (data);
    if (! isWellFormedUtf8 (static_cast<const unsigned char*> (data), size) || ! withinElementBound (text, size)
        || ! endsLikeAWholeDocument (text, size) || ! hasProcessingInstructionOnlyAtTheStart (text, size))
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) size));
    if (xml == nullptr)
        return {};
    auto tree = juce::ValueTree::fromXml (*xml);
    return hasRepeatedProperty (tree) ? juce::ValueTree() : tree;
}

juce::ValueTree readTreeFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxTreeTextBytes)
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    // The file may grow between the size check and the read: read one byte past the bound so
    // that a file grown too large is still refused.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (juce::int64) maxTreeTextBytes + 1);
    return treeFromXmlBytes (bytes.getData(), bytes.getSize());
}

bool fileHoldsNoReadableTree (const juce::File& file)
{
    return file.exists() && ! readTreeFile (file).isValid();
}

bool writeTreeFile (const juce::ValueTree& tree, const juce::File& target)
{
    const auto xml = tree.createXml();
    if (xml == nullptr || target == juce::File() || target.isDirectory())
        return false;

    // Named so that no listing of presets or settings mistakes a left-over for the real thing.
    const auto temporary = target.getParentDirectory()
                               .getNonexistentChildFile (target.getFileName() + ".writing", ".tmp", false);
    bool written = false;
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            xml->writeTo (out);
            out.flush();
            written = out.getStatus().wasOk();
        }
    }

    // replaceFileIn swaps the new file in with a single rename when the target exists, so there
    // is never a moment without a whole file at the target's path.
    if (written && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
