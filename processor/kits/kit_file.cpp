#include "processor/kits/kit_file.h"

#include <limits>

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
    return sample.hasProperty (key) ? static_cast<double> (sample.getProperty (key)) : 1.0;
}

// The leading whole number of a text as the framework reads one (spaces, a sign, digits), but
// held at the limits instead of overflowing on a long run of digits.
long long wholeNumberOf (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    constexpr long long limit = std::numeric_limits<int>::max();
    long long value = 0;
    while (p.isDigit())
    {
        value = juce::jmin (limit, value * 10 + (p.getAndAdvance() - '0'));
    }
    return negative ? -value : value;
}
} // namespace

KitFile KitFile::parse (const juce::String& xmlText)
{
    if (auto xml = juce::parseXML (xmlText))
        return KitFile (juce::ValueTree::fromXml (*xml));
    return KitFile (juce::ValueTree());
}

KitFile KitFile::parse (const void* bytes, size_t size)
{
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
        const auto position = wholeNumberOf (group.getProperty (kId).toString()) - 1;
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
