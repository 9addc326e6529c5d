#include "processor/kits/kit_file.h"

#include "processor/state/decimal_number.h"
#include "processor/state/tree_text.h"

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
} // namespace

KitFile KitFile::parse (const juce::String& xmlText)
{
    return parse (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
}

KitFile KitFile::parse (const void* bytes, size_t size)
{
    return KitFile (treeFromXmlBytes (bytes, size, TreeTextRules::handWritten));
}

KitFile KitFile::read (const juce::File& file)
{
    return KitFile (readTreeFile (file, TreeTextRules::handWritten));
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
