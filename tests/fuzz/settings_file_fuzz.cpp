// The settings file as the first share of the settings store reads it, and as the last one
// writes it back: nothing may crash, the note map must come out of any text, and whatever was
// read must read back the same after it is written.

#include "processor/settings/plugin_settings.h"
#include "processor/state/tree_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    // The bytes as readSettings gets them from the file (the file itself is left out: writing
    // one per input would leave the fuzzer waiting on the disk).
    auto settings = PluginSettings::withDefaults(treeFromXmlBytes(data, size));
    if (!settings.isValid() || !settings.hasProperty("midiNotes"))
        std::abort();
    PluginSettings::parseMidiNotes(settings["midiNotes"].toString());

    const auto text = treeToXmlText(settings);
    const auto again = treeFromXmlBytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (text.getNumBytesAsUTF8() <= maxTreeTextBytes && !again.isEquivalentTo(settings)) {
        std::fprintf(stderr, "settings do not read back:\n%s\n", text.toRawUTF8());
        std::abort();
    }
    return 0;
}
