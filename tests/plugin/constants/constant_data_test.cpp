/*
 * Cross-checks the generated constant data against a live patch built by CoreObject. The sample
 * buffer id list must equal the patch's external data references in order. The embedded JSON
 * patcher description must repeat its parameter table, channel and port counts, external
 * references, and inport and outport tags. Each test builds its own PatchSource, and JSON fields
 * are read with at(), which throws on a missing key and so fails the test.
 */
#include "processor/constants/patcher_description.h"
#include "processor/constants/sample_buffer_ids.h"
#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"
#include "runtime/parameters/parameter_info.h"

#include <gtest/gtest.h>

namespace {
// Discards event notifications; the core is only given a handler to hold.
struct QuietHandler : patchrt::EventHandler {
    void eventsAvailable() override {}
};

// The generated patch itself, the source the constant data must agree with.
struct PatchSource {
    QuietHandler handler;
    // Declared after handler, so the handler is built before the core that takes its address and
    // destroyed after it.
    patchrt::CoreObject core{&handler};
};

TEST(SampleBufferIds, AreThePatchsExternalReferencesInOrderAndMatchExactly)
{
    PatchSource patch;
    // ASSERT stops the test on a count mismatch, so the loop below never indexes past either list.
    ASSERT_EQ((int)patch.core.getNumExternalDataRefs(), sampleBufferIds.size());
    for (int slot = 0; slot < sampleBufferIds.size(); ++slot)
        EXPECT_EQ(sampleBufferIds[slot], patch.core.getExternalDataId((patchrt::Index)slot)) << slot;
    // Lookups are exact and case-sensitive: a lowercase id and an id absent from the list both
    // give -1.
    EXPECT_EQ(sampleBufferIds.indexOf("COUNTB_4"), 27);
    EXPECT_EQ(sampleBufferIds.indexOf("trig_01l"), -1);
    EXPECT_EQ(sampleBufferIds.indexOf("TRIG_09L"), -1);
}

// The embedded description carries a copy of the patch's parameter table; every field must match.
TEST(PatcherDescription, ParametersEqualThePatchsOwnTable)
{
    PatchSource patch;
    const auto& parameters = patcherDescription.at("parameters");
    ASSERT_EQ((patchrt::ParameterIndex)parameters.size(), patch.core.getNumParameters());
    EXPECT_EQ(patcherDescription.at("numParameters"), patch.core.getNumParameters());

    for (patchrt::ParameterIndex i = 0; i < patch.core.getNumParameters(); ++i) {
        SCOPED_TRACE(i);
        patchrt::ParameterInfo info;
        patch.core.getParameterInfo(i, &info);
        // at() on the JSON array throws if the description holds fewer entries, though the size
        // was already asserted equal.
        const auto& entry = parameters.at((size_t)i);

        EXPECT_EQ(entry.at("type"), "ParameterTypeNumber");
        EXPECT_EQ(info.type, patchrt::ParameterTypeNumber);
        EXPECT_EQ(entry.at("index"), i);
        EXPECT_EQ(entry.at("name"), patch.core.getParameterName(i));
        EXPECT_EQ(entry.at("paramId"), patch.core.getParameterId(i));
        EXPECT_EQ(entry.at("minimum").get<double>(), info.min);
        EXPECT_EQ(entry.at("maximum").get<double>(), info.max);
        EXPECT_EQ(entry.at("exponent").get<double>(), info.exponent);
        EXPECT_EQ(entry.at("steps"), info.steps);
        EXPECT_EQ(entry.at("initialValue").get<double>(), info.initialValue);
        EXPECT_EQ(entry.at("isEnum"), info.enumValues != nullptr);
        std::vector<std::string> names;
        // Names are gathered only when the parameter has enum values, up to its step count. A
        // plain number parameter must therefore carry an empty enumValues array.
        for (int s = 0; info.enumValues != nullptr && s < info.steps; ++s)
            names.emplace_back(info.enumValues[s]);
        EXPECT_EQ(entry.at("enumValues").get<std::vector<std::string>>(), names);
        EXPECT_EQ(entry.at("displayName"), info.displayName);
        EXPECT_EQ(entry.at("unit"), info.unit);
        EXPECT_EQ(entry.at("debug"), info.debug);
        EXPECT_EQ(entry.at("visible"), info.visible);
        // Neither side may bind a parameter to a signal or an I/O direction. The info holds -1 and
        // IOTypeUndefined, while the description holds null and the matching type name.
        EXPECT_EQ(info.signalIndex, -1);
        EXPECT_TRUE(entry.at("signalIndex").is_null());
        EXPECT_EQ(info.ioType, patchrt::IOTypeUndefined);
        EXPECT_EQ(entry.at("ioType"), "IOTypeUndefined");
        EXPECT_TRUE(entry.contains("order"));
    }
}

TEST(PatcherDescription, PortsChannelsAndReferencesEqualThePatch)
{
    PatchSource patch;
    const auto& d = patcherDescription;
    EXPECT_EQ(d.at("numInputChannels"), patch.core.getNumInputChannels());
    EXPECT_EQ(d.at("numOutputChannels"), patch.core.getNumOutputChannels());
    EXPECT_EQ(d.at("numMidiInputPorts"), patch.core.getNumMidiInputPorts());
    EXPECT_EQ(d.at("numMidiOutputPorts"), patch.core.getNumMidiOutputPorts());
    EXPECT_EQ(d.at("numSignalInParameters"), 0);
    EXPECT_EQ(d.at("numSignalOutParameters"), 0);

    const auto& references = d.at("externalDataRefs");
    ASSERT_EQ((int)references.size(), sampleBufferIds.size());
    for (int slot = 0; slot < sampleBufferIds.size(); ++slot) {
        EXPECT_EQ(references[(size_t)slot].at("id"), sampleBufferIds[slot].toStdString());
        EXPECT_EQ(references[(size_t)slot].at("type"), "Float32Buffer");
        EXPECT_EQ(references[(size_t)slot].at("tag"), "buffer");
    }

    // Collects each port's tag in description order, so the comparisons below also check port
    // order.
    const auto tags = [](const nlohmann::json& ports) {
        std::vector<std::string> result;
        for (const auto& port : ports)
            result.push_back(port.at("tag"));
        return result;
    };
    EXPECT_EQ(tags(d.at("inports")), (std::vector<std::string>{"Refresh Trig Points", "midiNotes", "Kit Groups",
                                                               "Kit Gains", "Kit Pans", "Kit Pitches"}));
    EXPECT_EQ(tags(d.at("outports")),
              (std::vector<std::string>{"Fader Looper", "Trig", "Right Trig Points", "Left Trig Points", "GroupRms"}));
}
} // namespace
