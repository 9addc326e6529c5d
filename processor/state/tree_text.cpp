#include "processor/state/tree_text.h"

#include "platform/file_replacement.h"
#include "platform/read_only_file.h"

#include <cstring>

#include <set>
#include <string>

namespace {
// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF. The framework's own check lets overlong forms through, and names read from them come
// back out as different bytes.
bool isWellFormedUtf8(const unsigned char* text, size_t size)
{
    for (size_t i = 0; i < size;) {
        const auto lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead == 0xe0) {
            length = 3;
            low = 0xa0;
        } else if (lead >= 0xe1 && lead <= 0xec)
            length = 3;
        else if (lead == 0xed) {
            length = 3;
            high = 0x9f;
        } else if (lead >= 0xee && lead <= 0xef)
            length = 3;
        else if (lead == 0xf0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xf1 && lead <= 0xf3)
            length = 4;
        else if (lead == 0xf4) {
            length = 4;
            high = 0x8f;
        } else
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

bool withinElementBound(const char* text, size_t size)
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
bool endsLikeAWholeDocument(const char* text, size_t size)
{
    while (size > 0 && (juce::CharacterFunctions::isWhitespace(text[size - 1]) || text[size - 1] == 0))
        --size;
    return size > 0 && text[size - 1] == '>';
}
// The framework's parser never returns from a processing instruction inside an element that text
// follows ("<a><?x?>b</a>"). Our files carry one only as their declaration, at the very start.
bool hasProcessingInstructionOnlyAtTheStart(const char* text, size_t size)
{
    size_t start = 0;
    while (start < size && juce::CharacterFunctions::isWhitespace(text[start]))
        ++start;
    for (size_t i = start + 1; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;
    return true;
}

// The framework's parser never returns from such an instruction, but a hand-written file may hold
// one anywhere. No attribute value of well-formed XML holds "<?", so every complete instruction is
// taken out (the declaration with them, which the parser does not need); an unfinished one stays
// and is refused.
std::string withoutProcessingInstructions(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const auto start = text.find("<?", from);
        const auto end = start == std::string::npos ? std::string::npos : text.find("?>", start + 2);
        if (end == std::string::npos)
            break;
        kept.append(text, from, start - from);
        from = end + 2;
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

void appendUtf8(std::string& text, juce::uint32 code)
{
    if (code < 0x80)
        text += (char)code;
    else if (code < 0x800) {
        text += (char)(0xc0 | (code >> 6));
        text += (char)(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text += (char)(0xe0 | (code >> 12));
        text += (char)(0x80 | ((code >> 6) & 0x3f));
        text += (char)(0x80 | (code & 0x3f));
    } else {
        text += (char)(0xf0 | (code >> 18));
        text += (char)(0x80 | ((code >> 12) & 0x3f));
        text += (char)(0x80 | ((code >> 6) & 0x3f));
        text += (char)(0x80 | (code & 0x3f));
    }
}

// UTF-16 after its mark, as UTF-8. A surrogate pair becomes the one character it stands for (the
// framework's conversion would keep the two halves apart); a lone half, or a final odd byte, is
// kept as bytes that the UTF-8 check refuses.
std::string utf8OfUtf16(const unsigned char* bytes, size_t size, bool bigEndian)
{
    std::string text;
    text.reserve(size + size / 2);
    const auto unitAt = [&](size_t i) {
        return (juce::uint32)(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i]);
    };
    size_t i = 2;
    for (; i + 1 < size; i += 2) {
        auto code = unitAt(i);
        if (code >= 0xd800 && code <= 0xdbff && i + 3 < size) {
            const auto low = unitAt(i + 2);
            if (low >= 0xdc00 && low <= 0xdfff) {
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }
        if (code >= 0xd800 && code <= 0xdfff)
            text += "\xff";
        else
            appendUtf8(text, code);
    }
    if (i < size)
        text += "\xff";
    return text;
}

// The bytes as UTF-8 text. A byte-order mark is honoured, as text editors write one: UTF-16 in
// either byte order is converted and a UTF-8 mark dropped.
std::string utf8TextOf(const char* bytes, size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    if (size >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff)))
        return utf8OfUtf16(b, size, b[0] == 0xfe);
    if (size >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return std::string(bytes + 3, size - 3);
    return std::string(bytes, size);
}

// Without a document type, XML knows only five named references and character references. The
// framework's parser mishandles everything else: it looks other names up as external entities and
// parses what they expand to as markup, and it steps past a broken character reference, in both
// cases reading beyond its text. A reference to character 0 would also end the text early.
bool hasOnlyWellFormedReferences(const char* text, size_t size)
{
    static const char* const named[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (size_t i = 0; i < size; ++i) {
        if (text[i] != '&')
            continue;
        const auto rest = size - i - 1;
        const char* after = text + i + 1;
        bool known = false;
        for (const auto* name : named) {
            const auto length = std::strlen(name);
            if (rest >= length && std::memcmp(after, name, length) == 0)
                known = true;
        }
        if (known)
            continue;
        if (rest < 3 || after[0] != '#')
            return false;
        const bool hex = after[1] == 'x';
        size_t position = hex ? 2 : 1;
        unsigned long code = 0;
        size_t digits = 0;
        for (; position < rest && after[position] != ';'; ++position, ++digits) {
            const char c = after[position];
            int value = -1;
            if (c >= '0' && c <= '9')
                value = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                value = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            if (value < 0 || digits >= 7)
                return false;
            code = code * (hex ? 16u : 10u) + (unsigned long)value;
        }
        if (position >= rest || digits == 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// XML forbids an attribute twice in one element; the tree would keep both and a later write only
// one of them, so what was read and what is written back would differ.
bool hasRepeatedProperty(const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!names.insert(tree.getPropertyName(i)).second)
            return true;
    for (const auto& child : tree)
        if (hasRepeatedProperty(child))
            return true;
    return false;
}
} // namespace

juce::String treeToXmlText(const juce::ValueTree& tree)
{
    if (auto xml = tree.createXml())
        return xml->toString();
    return {};
}

juce::ValueTree treeFromXmlBytes(const void* data, size_t size, TreeTextRules rules)
{
    if (data == nullptr || size == 0 || size > maxTreeTextBytes)
        return {};

    auto text = utf8TextOf(static_cast<const char*>(data), size);
    if (rules == TreeTextRules::handWritten)
        text = withoutProcessingInstructions(text);

    const auto* bytes = text.data();
    if (text.size() > maxTreeTextBytes ||
        !isWellFormedUtf8(reinterpret_cast<const unsigned char*>(bytes), text.size()) ||
        !withinElementBound(bytes, text.size()) || !endsLikeAWholeDocument(bytes, text.size()) ||
        !hasProcessingInstructionOnlyAtTheStart(bytes, text.size()) || !hasOnlyWellFormedReferences(bytes, text.size()))
        return {};

    // The parser also steps over the character after a broken "&#x" reference, which runs it past
    // the end of text that stops right there; a closing newline gives it something to step over.
    auto xml = juce::parseXML(juce::String::fromUTF8(bytes, (int)text.size()) + "\n");
    if (xml == nullptr)
        return {};
    auto tree = juce::ValueTree::fromXml(*xml);
    return hasRepeatedProperty(tree) ? juce::ValueTree() : tree;
}

juce::ValueTree readTreeFile(const juce::File& file, TreeTextRules rules)
{
    return readTreeFileWithFinding(file, rules).tree;
}

TreeFileReading readTreeFileWithFinding(const juce::File& file, TreeTextRules rules)
{
    // Only a regular file: a FIFO or a device in a file's place would hold the reading thread.
    const auto in = ReadOnlyFile::openRegular(file);
    if (in == nullptr)
        return {file.exists() ? TreeFileFinding::unopened : TreeFileFinding::missing, {}};
    if (in->getSize() > maxTreeTextBytes)
        return {TreeFileFinding::damaged, {}};

    // Reads stop at the size the file had when it was opened, so one that grows meanwhile is
    // still bounded.
    juce::MemoryBlock bytes(static_cast<size_t>(in->getSize()));
    const auto read = in->readAt(0, bytes.getData(), bytes.getSize());
    if (read < 0)
        return {TreeFileFinding::unopened, {}};
    auto tree = treeFromXmlBytes(bytes.getData(), static_cast<size_t>(read), rules);
    if (!tree.isValid())
        return {TreeFileFinding::damaged, {}};
    return {TreeFileFinding::read, std::move(tree)};
}

bool writeTreeFile(const juce::ValueTree& tree, const juce::File& target)
{
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo(text);
    return replaceFileContent(target, text.getData(), text.getDataSize());
}
