// The host's state blob, as setStateInformation receives it: read, applied to a live parameter
// tree, captured again. Nothing may crash, and afterwards every parameter must lie within its
// range and the tree must still capture every parameter.

#include "tests/plugin/state/small_parameter_processor.h"

#include "processor/state/tree_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {
struct Rig {
    juce::ScopedJuceInitialiser_GUI juce;
    SmallParameterProcessor processor{4};
    int storedCount = processor.captureState().getNumChildren();
};

void fail(const char* what, const juce::String& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toRawUTF8());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    auto& processor = rig.processor;

    processor.setStateInformation(data, (int)size);

    for (auto* parameter : processor.getParameters()) {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const auto normalised = ranged->getValue();
        if (!(normalised >= 0.0f && normalised <= 1.0f))
            fail("parameter out of range", ranged->paramID + " = " + juce::String(normalised));
    }

    const auto captured = processor.captureState();
    int stored = 0;
    for (const auto& child : captured) {
        auto* parameter = processor.parameters.getParameter(child["id"].toString());
        if (parameter == nullptr || !child.hasType("PARAM"))
            continue;
        ++stored;
        const auto value = (float)child["value"];
        const auto& range = parameter->getNormalisableRange();
        if (!(value >= range.start && value <= range.end))
            fail("captured value out of range", parameter->paramID + " = " + child["value"].toString());
    }
    if (stored < rig.storedCount)
        fail("capture lost parameters", juce::String(stored));

    // What was captured reads back as the same tree (unless escaping grew it past the bound that
    // no state the plug-in writes comes near).
    const auto blob = stateToBlob(captured);
    if (blob.getSize() <= maxTreeTextBytes && !stateFromBlob(blob).isEquivalentTo(captured))
        fail("captured state does not read back", blob.toString());
    return 0;
}
