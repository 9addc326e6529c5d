// Restoring a saved state: what it sets, what it keeps, and what a damaged one leaves alone.

#include "tests/plugin/state/saved_work_fixture.h"
#include "tests/plugin/state/small_parameter_processor.h"

#include "processor/state/state_blob.h"
#include "processor/state/tree_text.h"

#include <atomic>
#include <map>
#include <thread>

namespace {
using Values = std::map<juce::String, float>;

// The nine fixed parameters. A default SmallParameterProcessor has no extras, so this is every
// parameter it holds.
const char* const allIds[] = {"Fader",  "Looper Enable", "Looper Bars", "Base Note", "Gain",
                              "Spread", "Quantize",      "Quant_Off",   "Quant_Ext"};

// A snapshot of all parameter values, compared before and after an apply to show that nothing
// moved.
Values valuesOf(SmallParameterProcessor& p)
{
    Values values;
    for (auto* id : allIds)
        values[id] = p.valueOf(id);
    return values;
}

juce::MemoryBlock blobOf(const std::string& text)
{
    return {text.data(), text.size()};
}

std::string stateText(const std::string& params,
                      const std::string& rootAttributes = " provider=\"Morrowcast\" kit=\"Kit02\"")
{
    // The text ends in "</TROMVELIX>\r\n", which is 14 bytes long. The damaged-state test cuts and
    // pads at size() - 14 to land just before the closing tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TROMVELIX" + rootAttributes + ">\r\n" + params +
           "</TROMVELIX>\r\n";
}

// Every parameter the tree captures, so a capture after a failed apply can be checked for gaps.
juce::StringArray capturedIds(SmallParameterProcessor& p)
{
    juce::StringArray ids;
    for (const auto& child : p.captureState())
        ids.add(child["id"].toString());
    // The sort is case-sensitive, so '_' (0x5F) comes before 'i' and "Quant_Ext" and "Quant_Off"
    // sort ahead of "Quantize", matching storedIds.
    ids.sort(false);
    return ids;
}

// The six captured ids in sorted order. The three performance controls (Fader, Looper Enable,
// Looper Bars) are never among them.
const juce::StringArray storedIds{"Base Note", "Gain", "Quant_Ext", "Quant_Off", "Quantize", "Spread"};

class StateApplyTest : public SavedWorkFixture {
protected:
    // Performance controls somewhere other than the defaults, as mid-performance.
    void SetUp() override
    {
        SavedWorkFixture::SetUp();
        target.set("Fader", 0.4f);
        target.set("Looper Enable", 1.0f);
        target.set("Looper Bars", 3.0f);
        // Spread is moved away from its 0.5 default so the tests can tell a kept value from a
        // reset one.
        target.set("Spread", 0.8f);
    }

    SmallParameterProcessor target;
};

TEST_F(StateApplyTest, NewInstanceRestoresEveryStoredValueAndTheKitButKeepsThePerformanceControls)
{
    SmallParameterProcessor source;
    const Values stored{{"Base Note", 60.0f}, {"Gain", -32.0f},    {"Spread", 0.125f},
                        {"Quantize", 5.0f},   {"Quant_Off", 1.0f}, {"Quant_Ext", 1.0f}};
    for (const auto& [id, value] : stored)
        source.set(id, value);
    // The performance controls are set to values other than the target's, so a restore that copied
    // them would show.
    source.set("Fader", 0.9f);
    source.set("Looper Enable", 0.0f);
    source.set("Looper Bars", 1.0f);
    source.kitProvider = "Elsewhere";
    source.kitFile = juce::File("/kits/Elsewhere/Kit07.xml");

    juce::MemoryBlock blob;
    source.getStateInformation(blob);
    target.setStateInformation(blob.getData(), (int)blob.getSize());

    for (const auto& [id, value] : stored)
        EXPECT_EQ(target.valueOf(id), value) << id;
    EXPECT_EQ(target.valueOf("Fader"), 0.4f);
    EXPECT_EQ(target.valueOf("Looper Enable"), 1.0f);
    EXPECT_EQ(target.valueOf("Looper Bars"), 3.0f);
    // Exactly one request, carrying the source's provider and kit name taken from its kit file.
    EXPECT_EQ(target.requestedKits, juce::StringArray("Elsewhere/Kit07"));

    // Restored again, it writes the same bytes.
    juce::MemoryBlock again;
    target.getStateInformation(again);
    EXPECT_EQ(again, blob);
}

TEST_F(StateApplyTest, PerformanceControlsInAStateAreIgnored)
{
    // Not even for a moment: a fader that moves plays notes.
    struct MoveCounter : juce::AudioProcessorParameter::Listener {
        void parameterValueChanged(int, float) override { ++moves; }
        void parameterGestureChanged(int, bool) override {}
        int moves = 0;
    } counter;
    // The counter listens only to the three performance controls, so any change to them during an
    // apply is counted, even one that is later undone.
    for (const auto* id : {"Fader", "Looper Enable", "Looper Bars"})
        target.parameters.getParameter(id)->addListener(&counter);

    // The parameter tree reads an entry of any element name that names a parameter.
    for (const auto* element : {"PARAM", "X"}) {
        SCOPED_TRACE(element);
        const auto entry = [element](const char* id, const char* value) {
            return std::string("  <") + element + " id=\"" + id + "\" value=\"" + value + "\"/>\r\n";
        };
        // Each state tries to move all three controls, to values different from the ones SetUp
        // gave them.
        ASSERT_TRUE(target.applyState(stateFromBlob(
            blobOf(stateText(entry("Fader", "0.9") + entry("Looper Enable", "0.0") + entry("Looper Bars", "0.0"))))));
        EXPECT_EQ(target.valueOf("Fader"), 0.4f);
        EXPECT_EQ(target.valueOf("Looper Enable"), 1.0f);
        EXPECT_EQ(target.valueOf("Looper Bars"), 3.0f);
    }
    EXPECT_EQ(counter.moves, 0);
    for (const auto* id : {"Fader", "Looper Enable", "Looper Bars"})
        target.parameters.getParameter(id)->removeListener(&counter);
    // After the ignored entries, captures still hold only the six stored ids; the applied state
    // did not add the performance controls to the tree.
    EXPECT_EQ(capturedIds(target), storedIds);
}

TEST_F(StateApplyTest, AnEntryOfAnotherNameSetsItsParameterAndLaterCapturesStoreItAsParam)
{
    // Two entries name Gain. The later X entry wins, and its 999 is constrained to 6.
    ASSERT_TRUE(target.applyState(stateFromBlob(blobOf(stateText("  <PARAM id=\"Gain\" value=\"-13.0\"/>\r\n"
                                                                 "  <X id=\"Gain\" value=\"999\"/>\r\n")))));
    EXPECT_EQ(target.valueOf("Gain"), 6.0f); // the last entry, constrained
    target.set("Gain", -20.0f);
    juce::ValueTree lastParam;
    // Keeps the last PARAM child for Gain, so the check fails if the capture still holds only the
    // X entry or a stale value.
    for (const auto& child : target.captureState())
        if (child["id"].toString() == "Gain" && child.hasType("PARAM"))
            lastParam = child;
    ASSERT_TRUE(lastParam.isValid());
    EXPECT_EQ((float)lastParam["value"], -20.0f);

    SmallParameterProcessor again;
    // A fresh processor restores the capture, proving the rewritten entry applies as well.
    ASSERT_TRUE(again.applyState(target.captureState()));
    EXPECT_EQ(again.valueOf("Gain"), -20.0f);
}

TEST_F(StateApplyTest, ParametersAStateLeavesOutKeepTheirValues)
{
    ASSERT_TRUE(target.applyState(stateFromBlob(blobOf(stateText("  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n")))));
    EXPECT_EQ(target.valueOf("Gain"), -51.0f);
    // Spread keeps the 0.8 from SetUp, and Base Note keeps its 36 default.
    EXPECT_EQ(target.valueOf("Spread"), 0.8f);
    EXPECT_EQ(target.valueOf("Base Note"), 36.0f);
    EXPECT_EQ(capturedIds(target), storedIds);
}

TEST_F(StateApplyTest, EntryWithoutValueResetsToTheDefault)
{
    // Spread goes from the 0.8 set in SetUp back to its 0.5 default.
    ASSERT_TRUE(target.applyState(stateFromBlob(blobOf(stateText("  <PARAM id=\"Spread\"/>\r\n")))));
    EXPECT_EQ(target.valueOf("Spread"), 0.5f);
}

TEST_F(StateApplyTest, KitRequestFollowsTheRootProperties)
{
    const struct {
        const char* attributes;
        const char* request;
        const char* kitAfter;
    } cases[] = {
        {" provider=\"Morrowcast\" kit=\"Kit02\"", "Morrowcast/Kit02", "Kit02"},
        {" kit=\"Kit03\"", "Morrowcast/Kit03", "Kit03"},    // no provider: the default one
        {" provider=\"Elsewhere\"", "Elsewhere/", "Kit01"}, // no kit: nothing found, the kit stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        SmallParameterProcessor p;
        // The states hold no parameters, only root attributes, so each case tests the kit request
        // alone.
        ASSERT_TRUE(p.applyState(stateFromBlob(blobOf(stateText("", c.attributes)))));
        EXPECT_EQ(p.requestedKits, juce::StringArray(c.request));
        EXPECT_EQ(p.captureState()["kit"].toString(), juce::String(c.kitAfter));
    }
}

TEST_F(StateApplyTest, RootOfAnotherNameIsAppliedAndKeptInLaterCaptures)
{
    // This text has no XML declaration and no provider or kit attributes.
    ASSERT_TRUE(target.applyState(stateFromBlob(blobOf("<OTHER><PARAM id=\"Gain\" value=\"-13.0\"/></OTHER>"))));
    EXPECT_EQ(target.valueOf("Gain"), -13.0f);
    EXPECT_EQ(target.captureState().getType().toString(), "OTHER");
}

TEST_F(StateApplyTest, OutOfRangeValuesAreConstrainedAndCapturedConstrained)
{
    const struct {
        const char* id;
        const char* value;
        float expected;
    } cases[] = {
        {"Gain", "999", 6.0f},        {"Gain", "-1e30", -70.0f},         {"Base Note", "-5", 0.0f},
        {"Base Note", "48.4", 48.0f}, {"Quantize", "12", 7.0f},          {"Quant_Ext", "0.7", 1.0f},
        {"Spread", "+.5e0", 0.5f},    {"Spread", "1e-4000000000", 0.0f}, {"Gain", "3e300", 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.id) + " = " + c.value);
        SmallParameterProcessor p;
        // Setting the expected value first means the check is about the value stored in the tree
        // also being constrained, not about the parameter moving.
        p.set(c.id, c.expected); // already there: the parameter itself does not change
        p.captureState();        // and the tree has caught up with it
        const auto params = std::string("  <PARAM id=\"") + c.id + "\" value=\"" + c.value + "\"/>\r\n";
        ASSERT_TRUE(p.applyState(stateFromBlob(blobOf(stateText(params)))));
        EXPECT_EQ(p.valueOf(c.id), c.expected);
        EXPECT_EQ((float)p.captureState().getChildWithProperty("id", c.id)["value"], c.expected);
    }
}

TEST_F(StateApplyTest, DamagedOrHostileStatesChangeNothing)
{
    const auto good = stateText("  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n  <PARAM id=\"Spread\" value=\"0.1\"/>\r\n");
    const auto withValue = [](const std::string& value) {
        return stateText("  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n  <PARAM id=\"Spread\" value=\"" + value +
                         "\"/>\r\n");
    };
    // One hundred thousand opening tags that are never closed.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // The root plus maxTreeTextElements entries.
    std::string wide = "<TROMVELIX>";
    for (int i = 0; i < maxTreeTextElements; ++i)
        wide += "<PARAM id=\"Gain\" value=\"-51.0\"/>";
    wide += "</TROMVELIX>";
    auto padded = good;
    // The padding goes before the closing tag, so the text stays well formed yet is longer than
    // maxTreeTextBytes.
    padded.insert(padded.size() - 14, std::string(maxTreeTextBytes, ' '));

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not XML", "TROMVELIX Gain=-20"},
        {"cut inside an element", good.substr(0, good.size() / 2)},
        {"cut before the closing tag", good.substr(0, good.size() - 14)},
        {"cut inside the root's opening tag", good.substr(0, good.find("kit="))},
        {"a word for a value", withValue("abc")},
        {"a comma decimal point", withValue("0,1")},
        {"an empty value", withValue("")},
        {"not a number", withValue("nan")},
        {"not a number in an entry of another name",
         stateText("  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n  <X id=\"Spread\" value=\"nan\"/>\r\n")},
        {"infinity", withValue("inf")},
        {"too large for a double", withValue("1e999")},
        {"hexadecimal", withValue("0x1")},
        {"trailing text", withValue("0.1abc")},
        {"a processing instruction inside an element",
         stateText("  <?pi?>text<PARAM id=\"Gain\" value=\"-51.0\"/>\r\n")},
        {"an attribute given twice", stateText("  <PARAM id=\"Gain\" value=\"-51.0\" value=\"6.0\"/>\r\n")},
        {"not UTF-8", good.substr(0, 60) + "\xff\xfe" + good.substr(60)},
        {"an overlong UTF-8 form", stateText("  <PARAM id=\"G\xc1\xa1in\" value=\"-51.0\"/>\r\n")},
        {"an encoded surrogate", stateText("  <PARAM id=\"Gain\" value=\"-51.0\" x=\"\xed\xa0\x80\"/>\r\n")},
        {"a UTF-8 sequence cut short", good + "\xe2\x82"},
        {"nested a hundred thousand deep", deep},
        {"too many elements", wide},
        {"larger than any state", padded},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = valuesOf(target);
        const auto blob = blobOf(c.bytes);
        // Each case goes in through the host entry point, so a negative or unparsable blob takes
        // the same path a host's would.
        target.setStateInformation(blob.getData(), (int)blob.getSize());
        EXPECT_EQ(valuesOf(target), before);
        // A damaged state must not reach the kit callback at all.
        EXPECT_TRUE(target.requestedKits.isEmpty());
        EXPECT_EQ(capturedIds(target), storedIds);
    }

    // The good text itself applies, so the cases above fail for the damage alone.
    target.setStateInformation(good.data(), (int)good.size());
    EXPECT_EQ(target.valueOf("Gain"), -51.0f);
}

TEST_F(StateApplyTest, HostBlobOfHundredsOfMegabytesIsRefused)
{
    // A valid state followed by a quarter of a gigabyte of white space.
    const auto good = stateText("  <PARAM id=\"Gain\" value=\"-51.0\"/>\r\n");
    // 256 MiB still fits in the int size passed to setStateInformation. The block is not zeroed,
    // but fillWith sets every byte before the state is copied to the front.
    juce::MemoryBlock huge((size_t)256 * 1024 * 1024, false);
    huge.fillWith(' ');
    huge.copyFrom(good.data(), 0, good.size());

    const auto before = valuesOf(target);
    target.setStateInformation(huge.getData(), (int)huge.getSize());
    EXPECT_EQ(valuesOf(target), before);
    EXPECT_EQ(capturedIds(target), storedIds);
}

TEST_F(StateApplyTest, ApplyClearsTheUndoHistory)
{
    target.undoManager.beginNewTransaction();
    // Passing the undo manager records the change, giving apply an undo history to clear.
    target.parameters.state.getChild(0).setProperty("value", 1.0f, &target.undoManager);
    ASSERT_TRUE(target.undoManager.canUndo());
    // Even a state with no parameters clears the history.
    ASSERT_TRUE(target.applyState(stateFromBlob(blobOf(stateText("")))));
    EXPECT_FALSE(target.undoManager.canUndo());
}

TEST_F(StateApplyTest, CaptureAndApplyOnAHostThreadWhileTheEditorMovesParameters)
{
    SmallParameterProcessor source;
    source.set("Gain", -32.0f);
    juce::MemoryBlock blob;
    source.getStateInformation(blob);

    std::atomic<bool> stop{false};
    std::atomic<int> incomplete{0};
    // The host thread applies and captures 300 times. Any capture without all six stored entries
    // counts as incomplete.
    std::thread host([&] {
        for (int i = 0; i < 300; ++i) {
            target.setStateInformation(blob.getData(), (int)blob.getSize());
            juce::MemoryBlock captured;
            target.getStateInformation(captured);
            if (stateFromBlob(captured).getNumChildren() != storedIds.size())
                ++incomplete;
        }
        stop = true;
    });

    int step = 0;
    while (!stop) {
        // Spread cycles through 0.0 to 0.9 and Fader through sevenths. Gain is never touched here,
        // so it must end at the restored -32.
        target.set("Spread", (float)(step++ % 10) / 10.0f);
        target.set("Fader", (float)(step % 7) / 7.0f);
        // Delivers whatever the parameter changes posted to this message thread before the next
        // step.
        pumpMessages();
    }
    host.join();
    EXPECT_EQ(incomplete.load(), 0);
    EXPECT_EQ(target.valueOf("Gain"), -32.0f);
}
} // namespace
