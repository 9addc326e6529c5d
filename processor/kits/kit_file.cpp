#include "processor/kits/kit_file.h"

#include "processor/state/decimal_number.h"

#include <limits>
#include <string>

namespace
{
const juce::Identifier kSamples ("SAMPLES");
const juce::Identifier kGroups ("GROUPS");
const juce::Identifier kId ("id");
const juce::Identifier kName ("name");
const juce::Identifier kProvider ("provider");
const juce::Identifier kGroup ("group");
const juce::Identifier kGain ("gain");
const juce::Identifier kPan ("pan");
const juce::Identifier kPitch ("pitch");

// Room for the eight groups of the patch and a few more.
constexpr int kGroupNamesReserved = 16;

double numberOrOne (const juce::ValueTree& sample, const juce::Identifier& key)
{
    return sample.hasProperty (key) ? leadingDecimalValue (sample.getProperty (key).toString()) : 1.0;
}

// The framework's XML reader never returns from a processing instruction followed by text inside
// an element ("<KIT><?pi?>text</KIT>", well-formed XML): it skips the instruction, meets the text,
// steps back to before the instruction and starts again. A kit needs no processing instruction,
// and no attribute value of well-formed XML holds one, so every complete one is taken out first
// (the XML declaration with them, which the reader does not need).
juce::String withoutProcessingInstructions (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    if (utf8.find ("<?") == std::string::npos)
        return text;

    std::string kept;
    kept.reserve (utf8.size());
    size_t from = 0;
    for (;;)
    {
        const auto start = utf8.find ("<?", from);
        const auto end = start == std::string::npos ? std::string::npos : utf8.find ("?>", start + 2);
        if (end == std::string::npos)
            break;
        kept.append (utf8, from, start - from);
        from = end + 2;
    }
    kept.append (utf8, from, std::string::npos);
    return juce::String::fromUTF8 (kept.data(), static_cast<int> (kept.size()));
}
// Well-formed UTF-8 as the standard defines it: no stray continuation bytes, no truncated,
// overlong or surrogate sequences and nothing past U+10FFFF. The framework's own check lets
// overlong sequences through, and its string code then miscounts them.
bool isWellFormedUtf8 (const unsigned char* text, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = text[i];
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // range of the second byte
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (length > size - i)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char c = text[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xbf))
                return false;
        }
        i += length;
    }
    return true;
}
} // namespace

KitFile KitFile::parse (const juce::String& xmlText)
{
    // The reader also steps over the character after a broken "&#x" reference, which runs it past
    // the end of text that stops right there; a closing newline gives it something to step over.
    if (auto xml = juce::parseXML (withoutProcessingInstructions (xmlText) + "\n"))
        return KitFile (juce::ValueTree::fromXml (*xml));
    return KitFile (juce::ValueTree());
}

KitFile KitFile::parse (const void* bytes, size_t size)
{
    // The framework's XML reader runs past the end of text that is not well-formed UTF-8; text
    // with a UTF-16 mark is converted on the way in and always is.
    const auto* text = static_cast<const unsigned char*> (bytes);
    const bool utf16 = size >= 2 && ((text[0] == 0xff && text[1] == 0xfe) || (text[0] == 0xfe && text[1] == 0xff));
    if (! utf16 && ! isWellFormedUtf8 (text, size))
        return KitFile (juce::ValueTree());
    return parse (juce::String::createStringFromData (bytes, static_cast<int> (juce::jmin<size_t> (size, std::numeric_limits<int>::max()))));
}

KitFile KitFile::read (const juce::File& file)
{
    juce::MemoryBlock content;
    if (! file.loadFileAsData (content))
        return parse (juce::String());
    return parse (content.getData(), content.getSize());
}

juce::String KitFile::getProvider() const
{
    return tree.getProperty (kProvider).toString();
}

juce::String KitFile::getName() const
{
    return tree.getProperty (kName).toString();
}

std::optional<KitSampleValues> KitFile::findSample (const juce::String& sampleId) const
{
    const auto samples = tree.getChildWithName (kSamples);
    for (const auto& sample : samples)
    {
        if (sample.hasProperty (kId) && sample.getProperty (kId).toString() == sampleId)
            return KitSampleValues::fromFile (numberOrOne (sample, kGroup), numberOrOne (sample, kGain),
                                              numberOrOne (sample, kPan), numberOrOne (sample, kPitch));
    }
    return std::nullopt;
}

juce::StringArray KitFile::getGroupNames() const
{
    juce::StringArray names;
    names.ensureStorageAllocated (kGroupNamesReserved);

    for (const auto& group : tree.getChildWithName (kGroups))
    {
        const auto position = leadingWholeNumber (group.getProperty (kId).toString()) - 1;
        if (position < 0)
            continue;
        const auto name = group.getProperty (kName).toString();
        if (position < names.size())
            names.set (static_cast<int> (position), name);
        else
            names.add (name);
    }
    return names;
}
