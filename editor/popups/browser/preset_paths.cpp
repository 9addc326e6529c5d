/*
 * Compares paths case-insensitively by their full texts and gives a short two-part display form of
 * a path.
 */
#include "editor/popups/browser/preset_paths.h"

namespace PresetPaths {

bool sameFile(const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase(b.getFullPathName());
}

juce::String lastTwoComponents(const juce::File& path)
{
    const auto separator = juce::File::getSeparatorString();
    juce::String result;
    auto f = path;
    // Walks up at most twice, putting each final component in front of the result. At a root,
    // whose parent is itself, it stops after one step; the empty-text check keeps an empty path
    // from stopping there. For example "/a/b/c.x" gives "c.x", then "b/c.x".
    for (int i = 0; i < 2; ++i) {
        const auto text = f.getFullPathName();
        const auto last = text.fromLastOccurrenceOf(separator, false, false);
        result = result.isEmpty() ? last : last + separator + result;
        const auto parent = f.getParentDirectory();
        if (text.isNotEmpty() && sameFile(f, parent))
            break;
        f = parent;
    }
    return result;
}

} // namespace PresetPaths
