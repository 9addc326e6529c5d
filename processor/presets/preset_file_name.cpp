#include "processor/presets/preset_file_name.h"

namespace {
// The longest file name the common file systems store, in UTF-8 bytes and UTF-16 units alike.
constexpr size_t maxFileNameBytes = 255;

bool isWindowsDeviceName(const juce::String& name)
{
    // Windows opens the device whatever extension follows, and ignores trailing spaces before it.
    const auto stem = name.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    static const juce::StringArray devices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (devices.contains(stem))
        return true;
    return stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT")) &&
           juce::String(juce::CharPointer_UTF8("0123456789\xc2\xb9\xc2\xb2\xc2\xb3"))
               .containsChar(stem.getLastCharacter());
}
} // namespace

bool isPlainPresetName(const juce::String& name, const juce::String& extension)
{
    if (name.isEmpty())
        return true;
    if (name == "." || name == ".." || name.endsWithChar('.') || name.endsWithChar(' '))
        return false;
    for (auto c : name)
        if (c < 0x20 || c == 0x7f || juce::String("<>:\"/\\|?*").containsChar(c))
            return false;
    if (isWindowsDeviceName(name))
        return false;
    return (name + extension).getNumBytesAsUTF8() <= maxFileNameBytes;
}
