/*
 * Turns kit XML into a value tree through the shared bounded reader and answers lookups on that
 * tree. Both parse overloads and read end in the private constructor, so every KitFile holds
 * whatever tree the reader returned, possibly an empty one. findSample scans the SAMPLES children
 * in order, and absent numbers default through numberOrOne. getGroupNames places each group by its
 * numeric id.
 */
#include "processor/kits/kit_file.h"

#include "processor/constants/ids.h"
#include "processor/state/decimal_number.h"
#include "processor/state/tree_text.h"

namespace {
// Room for the eight groups of the patch and a few more.
constexpr int kGroupNamesReserved = 16;

// Any property that is present, even an empty one, is read by leadingDecimalValue; only an absent
// key gives 1.0.
double numberOrOne(const juce::ValueTree& sample, const juce::Identifier& key)
{
    return sample.hasProperty(key) ? leadingDecimalValue(sample.getProperty(key).toString()) : 1.0;
}
} // namespace

KitFile KitFile::parse(const juce::String& xmlText)
{
    // The String's UTF-8 bytes go to the byte overload, so both parse paths use the same reader
    // rules.
    return parse(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
}

KitFile KitFile::parse(const void* bytes, size_t size)
{
    return KitFile(treeFromXmlBytes(bytes, size, TreeTextRules::handWritten));
}

KitFile KitFile::read(const juce::File& file)
{
    return KitFile(readTreeFile(file, TreeTextRules::handWritten));
}

juce::String KitFile::getProvider() const
{
    return tree.getProperty(Ids::provider).toString();
}

juce::String KitFile::getName() const
{
    return tree.getProperty(Ids::name).toString();
}

std::optional<KitSampleValues> KitFile::findSample(const juce::String& sampleId) const
{
    const auto samples = tree.getChildWithName(Ids::SAMPLES);
    for (const auto& sample : samples) {
        // The first matching sample wins; later samples with the same id are never read.
        if (sample.hasProperty(Ids::id) && sample.getProperty(Ids::id).toString() == sampleId)
            return KitSampleValues::fromFile(numberOrOne(sample, Ids::group), numberOrOne(sample, Ids::gain),
                                             numberOrOne(sample, Ids::pan), numberOrOne(sample, Ids::pitch));
    }
    return std::nullopt;
}

juce::StringArray KitFile::getGroupNames() const
{
    juce::StringArray names;
    names.ensureStorageAllocated(kGroupNamesReserved);

    for (const auto& group : tree.getChildWithName(Ids::GROUPS)) {
        // If id "3" comes first into an empty list, it gives position 2, which is not below size
        // 0, so it is appended at index 0. A later id "1" gives position 0 and overwrites that
        // entry.
        const auto position = leadingWholeNumber(group.getProperty(Ids::id).toString()) - 1;
        if (position < 0)
            continue;
        const auto name = group.getProperty(Ids::name).toString();
        if (position < names.size())
            names.set(position, name);
        else
            names.add(name);
    }
    return names;
}
