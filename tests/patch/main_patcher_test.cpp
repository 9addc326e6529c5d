// The main patcher driven directly, under an engine stand-in that records every call the
// patch makes and keeps the clock where the test puts it.

#include "patch/common/clock_ids.h"
#include "patch/main/mainpatch.h"
#include "patch/subpatchers/subpatchers.h"

#include "tests/patch/recording_engine.h"
#include "tests/support/event_recording_patcher.h"
#include "tests/support/list_contents.h"

#include "runtime/events/message_tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using patchrt::list;
using patchrt::mainpatch;
using patchrt::messageTagHash;
using tromvelix::test::contents;
using tromvelix::test::numberText;
using tromvelix::test::RecordingEngine;

// Builds a list by value, for the patch calls that take a list directly.
list makeList(std::initializer_list<double> values)
{
    list l;
    for (double v : values)
        l.push(v);
    return l;
}

// Renders a tag hash in decimal, the form in which the recording engine writes tags into its call
// strings.
std::string tagText(const char* name)
{
    return std::to_string(messageTagHash(name));
}

// The patch is bound to the recording engine with no parent patcher and initialized. Its start-up
// calls stay in engine.calls until prepare clears them, and the test of the start-up schedule
// relies on that.
class MainPatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        patch.setEngineAndPatcher(&engine, nullptr);
        patch.initialize();
    }

    // Prepares, then starts a fresh record of calls.
    void prepare(double sampleRate, patchrt::Index blockSize)
    {
        patch.prepareToProcess(sampleRate, blockSize, false);
        // Both records are cleared after preparation, so expectations cover only the calls a test
        // makes itself.
        engine.calls.clear();
        engine.sentLists.clear();
    }

    RecordingEngine engine;
    mainpatch patch;
};

// Thirty references: 0 is the internal looper tagged "data", 1 is an internal buffer, and 2 to 29
// are external buffers in runs (TRIG left 2–9, TRIG right 10–17, shakers 18–21, COUNTA 22–25,
// COUNTB 26–29). Only the ends of each run are sampled.
TEST_F(MainPatcher, InitializeCreatesTheThirtyDataReferencesInOrder)
{
    struct Expected {
        patchrt::DataRefIndex index;
        const char* name;
        const char* tag;
        bool internal;
    };
    const Expected expected[] = {
        {0, "looper", "data", true},       {1, "makenote_01_noteStatusobj", "buffer", true},
        {2, "TRIG_01L", "buffer", false},  {9, "TRIG_08L", "buffer", false},
        {10, "TRIG_01R", "buffer", false}, {17, "TRIG_08R", "buffer", false},
        {18, "SHAKEA_L", "buffer", false}, {19, "SHAKEA_R", "buffer", false},
        {20, "SHAKEB_L", "buffer", false}, {21, "SHAKEB_R", "buffer", false},
        {22, "COUNTA_1", "buffer", false}, {25, "COUNTA_4", "buffer", false},
        {26, "COUNTB_1", "buffer", false}, {29, "COUNTB_4", "buffer", false},
    };
    EXPECT_EQ(patch.getNumDataRefs(), 30);
    for (const Expected& e : expected) {
        patchrt::DataRef* ref = patch.getDataRef(e.index);
        ASSERT_NE(ref, nullptr) << e.index;
        EXPECT_STREQ(ref->getName(), e.name);
        EXPECT_STREQ(ref->getTag(), e.tag);
        EXPECT_EQ(ref->isInternal(), e.internal) << e.name;
        EXPECT_EQ(ref->getIndex(), e.index);
        EXPECT_EQ(ref->getFile(), nullptr);
    }
    // Indices on both sides of the valid range return null.
    for (patchrt::DataRefIndex outside : {30, 31, -1, 1000})
        EXPECT_EQ(patch.getDataRef(outside), nullptr) << outside;

    // Only the two internal references hold memory of their own, zeroed.
    patchrt::DataRef* looper = patch.getDataRef(0);
    // 768000 bytes is 96000 frames of 8-byte doubles in one channel, the same length the looper
    // reports after its data-view update.
    EXPECT_EQ(looper->getSizeInBytes(), 768000u);
    EXPECT_EQ(looper->getType().channels, 1u);
    EXPECT_TRUE(looper->isSelfAllocated());
    EXPECT_EQ(patch.getDataRef(1)->getSizeInBytes(), 2048u);
    // The external kit references hold no memory until something binds data to them.
    for (patchrt::DataRefIndex kit = 2; kit < 30; ++kit)
        EXPECT_EQ(patch.getDataRef(kit)->getData(), nullptr) << kit;
}

TEST_F(MainPatcher, InitializeSchedulesTheStartUpClockThenEveryParameterInIndexOrder)
{
    // The two internal references are announced first (they come back as data-view updates).
    const std::vector<std::string> announced = engine.callsStartingWith("dataref");
    EXPECT_EQ(announced, (std::vector<std::string>{"dataref 0", "dataref 1"}));

    std::vector<std::string> startup;
    for (const std::string& call : engine.calls)
        if (call.rfind("clock " + std::to_string(patchrt::clockid::kStartup), 0) == 0 || call.rfind("change", 0) == 0)
            startup.push_back(call);
    std::vector<std::string> expected = {"clock 892732297 at 0"};
    for (patchrt::ParameterIndex i = 0; i < 54; ++i)
        expected.push_back("change " + std::to_string(i) + " " + numberText(patchrt::params::row(i)->initial) +
                           " after 0");
    EXPECT_EQ(startup, expected);

    // Returns calls.size() for a call that is absent. A missing call therefore sorts last, and an
    // ordering check involving it fails.
    auto position = [this](const std::string& call) {
        for (std::size_t i = 0; i < engine.calls.size(); ++i)
            if (engine.calls[i] == call)
                return i;
        return engine.calls.size();
    };
    EXPECT_LT(position("dataref 1"), position("clock 892732297 at 0"));
    EXPECT_LT(position("clock 892732297 at 0"), position("change 0 0 after 0"));
}

// A separate engine whose clock reads 1234.5 at initialize shows that the start-up clock and the
// patch's current time both take the engine's time at that moment.
TEST_F(MainPatcher, StartUpEventsCarryTheEngineTimeOfInitialisation)
{
    RecordingEngine laterEngine;
    laterEngine.now = 1234.5;
    mainpatch later;
    later.setEngineAndPatcher(&laterEngine, nullptr);
    later.initialize();
    EXPECT_EQ(laterEngine.callsStartingWith("clock 892732297"), std::vector<std::string>{"clock 892732297 at 1234.5"});
    EXPECT_EQ(later.currentTime(), 1234.5);
}

TEST_F(MainPatcher, InportsHoldTheirInitialLists)
{
    std::vector<double> notes;
    for (int i = 0; i < 28; ++i)
        notes.push_back(i);
    // midiNotes starts as 0..27. The kit groups start with a fixed assignment, and gains, pans and
    // pitches start as 28 zeros.
    EXPECT_EQ(contents(patch.midiNotes), notes);
    EXPECT_EQ(contents(patch.kitGroups), (std::vector<double>{1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3,
                                                              4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8}));
    for (const list* zeros : {&patch.kitGains, &patch.kitPans, &patch.kitPitches})
        EXPECT_EQ(contents(*zeros), std::vector<double>(28, 0.0));
}

// engineNow is the engine's time at the block start, time is the event's time, and offset is the
// sample index the event is expected to act at.
struct TimeStepCase {
    const char* what;
    double sampleRate;
    patchrt::Index blockSize;
    double engineNow;
    double time;
    patchrt::SampleIndex offset;
};

// The expected offsets follow round((time - engineNow) * rate / 1000), kept within 0 .. blockSize
// - 1, with 0 for block size 0 and for NaN. At 1000 Hz, 102.5 gives 2.5 samples, which rounds to
// 3, while 102.4999 gives 2. 164 gives 64, held at 63. 1e300 at 44100 Hz is held at 511.
const TimeStepCase kTimeStepCases[] = {
    {"at the block start", 1000, 64, 100, 100, 0},
    {"inside the block", 1000, 64, 100, 110, 10},
    {"half a sample after a boundary rounds away from zero", 1000, 64, 100, 102.5, 3},
    {"just under half a sample", 1000, 64, 100, 102.4999, 2},
    {"before the engine's time acts at the first sample", 1000, 64, 100, 99, 0},
    {"long before", 48000, 512, 5000, 0, 0},
    {"at the block's end acts at the last sample", 1000, 64, 100, 164, 63},
    {"far beyond the block", 44100, 512, 0, 1e300, 511},
    {"block size 0", 1000, 0, 100, 150, 0},
    {"block size 0, event in the past", 1000, 0, 100, 50, 0},
    {"a time that is not a number", 1000, 64, 100, std::numeric_limits<double>::quiet_NaN(), 0},
};

TEST_F(MainPatcher, TimeStepHoldsTheOffsetInsideTheBlockInSignedTerms)
{
    for (const TimeStepCase& c : kTimeStepCases) {
        // The same time cases are also checked on group 3's filter subpatcher.
        mainpatch::SubpatcherFrame* filter = patch.filterOfGroup(3);
        prepare(c.sampleRate, c.blockSize);
        engine.now = c.engineNow;
        patch.setCurrentTime(c.time);
        EXPECT_EQ(patch.sampleOffset(), c.offset) << "main patcher: " << c.what;
        // Every subpatcher family has the same step.
        filter->setCurrentTime(c.time);
        EXPECT_EQ(filter->sampleOffset(), c.offset) << "subpatcher: " << c.what;
        // NaN never equals itself, so the stored-time check is skipped for that case.
        EXPECT_TRUE(std::isnan(c.time) || patch.currentTime() == c.time);
    }
}

// Indices outside 0..53 answer "bogus" for name and id and 0 for value. getParameterInfo leaves
// the struct as it was, which the preset min and unit surviving the call show.
TEST_F(MainPatcher, ParameterQuestionsBeyondTheTableFallThroughToTheirDefaults)
{
    EXPECT_EQ(patch.getNumParameters(), 54);
    EXPECT_STREQ(patch.getParameterName(54), "bogus");
    EXPECT_STREQ(patch.getParameterId(1000), "bogus");
    EXPECT_STREQ(patch.getParameterName(-1), "bogus");
    EXPECT_STREQ(patch.getParameterId(53), "Group8 Filter");
    EXPECT_EQ(patch.getParameterValue(60), 0);

    patchrt::ParameterInfo untouched;
    untouched.min = 123;
    untouched.unit = "kept";
    patch.getParameterInfo(60, &untouched);
    EXPECT_EQ(untouched.min, 123);
    EXPECT_STREQ(untouched.unit, "kept");

    // A change for an index no parameter has only takes the time step.
    prepare(1000, 64);
    // At 1000 Hz a time of 10 ms is offset 10 within the 64-frame block; the index itself causes
    // no engine call.
    patch.setParameterValue(70, 1, 10);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(patch.sampleOffset(), 10);
}

// Each setter constrains and stores its value and then reports it. "touched" follows only when the
// stored value differs from the last one notified. Parameter 5: 2.5 stores 3, which differs from
// 0, so it is touched; 3.2 also stores 3, so no touch; 9 is held at 7 and touched. Parameter 26:
// -4 stores 0, equal to the initial 0, so no touch.
TEST_F(MainPatcher, SettersConstrainStoreReportAndAnnounceOnlyRealChanges)
{
    prepare(1000, 64);
    struct Step {
        patchrt::ParameterIndex index;
        double value;
        double stored;
        std::vector<std::string> calls;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {
        // last notified values start at 0, so the first differing value announces a change
        {5, 2.5, 3, {"report 5 3", "touched"}},      {5, 3.2, 3, {"report 5 3"}},
        {5, 9, 7, {"report 5 7", "touched"}},        {26, -4, 0, {"report 26 0"}},
        {28, -1.5, -1, {"report 28 -1", "touched"}}, {27, nan, -72, {"report 27 -72", "touched"}},
        {4, nan, -1, {"report 4 -1", "touched"}},    {4, -1, -1, {"report 4 -1"}},
    };
    for (const Step& s : steps) {
        engine.calls.clear();
        patch.setParameterValue(s.index, s.value, 0);
        EXPECT_EQ(patch.getParameterValue(s.index), s.stored) << "index " << s.index << " value " << s.value;
        // Only the common steps: the setters' own work (rows sent, clocks flushed) follows them.
        std::vector<std::string> commonSteps;
        // The setters make further calls of their own, so only the report and touch calls are
        // compared.
        for (const std::string& call : engine.calls)
            if (call.rfind("report", 0) == 0 || call == "touched")
                commonSteps.push_back(call);
        EXPECT_EQ(commonSteps, s.calls) << "index " << s.index << " value " << s.value;
    }
}

TEST_F(MainPatcher, SendParameterReportsThroughTheEngineAndSubpatchersAddTheirOffset)
{
    prepare(1000, 64);
    patch.setParameterValue(3, 0.25, 0);
    engine.calls.clear();
    patch.sendParameter(3, false);
    patch.sendParameter(3, true);
    // A subpatcher's parameter 2 is the patch's 56.
    patch.subpatcher(10)->sendParameter(2, true);
    // sendParameter(3, false) reports the stored 0.25, while true reports 0 with the ignore
    // marker. Subpatcher 10 adds its offset of 54, so its parameter 2 is reported as 56.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"report 3 0.25", "report 3 0 ignore", "report 56 0 ignore"}));
}

TEST_F(MainPatcher, MessageTableAndTagNames)
{
    const char* names[] = {"Fader Looper",        "Trig",      "Right Trig Points", "Left Trig Points", "GroupRms",
                           "Refresh Trig Points", "midiNotes", "Kit Groups",        "Kit Gains",        "Kit Pans",
                           "Kit Pitches"};
    // The first five messages are outports and the remaining six inports. Indices outside that
    // range give an empty tag and an undefined type.
    EXPECT_EQ(patch.getNumMessages(), 11);
    for (patchrt::MessageIndex i = 0; i < 11; ++i) {
        EXPECT_STREQ(patch.getMessageInfo(i)->tag, names[i]);
        EXPECT_EQ(patch.getMessageInfo(i)->type, i < 5 ? patchrt::MessageIOTypeOutport : patchrt::MessageIOTypeInport);
    }
    for (patchrt::MessageIndex outside : {11, -1}) {
        EXPECT_STREQ(patch.getMessageInfo(outside)->tag, "");
        EXPECT_EQ(patch.getMessageInfo(outside)->type, patchrt::MessageIOTypeUndefined);
    }

    const char* known[] = {
        "Fader Looper",
        "Trig",
        "Right Trig Points",
        "Left Trig Points",
        "GroupRms",
        "Refresh Trig Points",
        "midiNotes",
        "Kit Groups",
        "Kit Gains",
        "Kit Pans",
        "Kit Pitches",
        "number_obj-209",
        "number_obj-210",
        "number_obj-211",
        "number_obj-212",
        "number_obj-370",
        "message_obj-198",
        "message_obj-64",
        "message_obj-50",
        "button_obj-161",
        "meter_obj-222",
        "meter_obj-283",
        "meter_obj-292",
        "meter_obj-296",
        "meter_obj-301",
        "meter_obj-305",
        "meter_obj-309",
        "meter_obj-315",
        "meter_obj-333",
        "scope_obj-1",
        "scope_obj-218",
        "scope_obj-223",
        "scope_obj-374",
        "loadmess_obj-15",
        "setup",
        "valin",
        "valout",
        "format",
        "listin",
        "listout",
        "bangin",
        "bangout",
        "startupbang",
        "peak",
        "monitor",
        // names only the quantizer knows
        "p_obj-160/number_obj-2",
        "p_obj-160/toggle_obj-65",
        "p_obj-160/button_obj-169",
        "p_obj-160/loadbang_obj-131",
    };
    // resolveTag maps each hash back to its name, including the names only the quantizer
    // subpatcher knows. Hash 0 and unknown hashes resolve to the empty string.
    for (const char* name : known)
        EXPECT_STREQ(patch.resolveTag(messageTagHash(name)), name);
    EXPECT_STREQ(patch.resolveTag(0), "");
    EXPECT_STREQ(patch.resolveTag(messageTagHash("no such object")), "");
}

TEST_F(MainPatcher, InportListsTakeNumbersAndListsAndIgnoreBangs)
{
    prepare(1000, 64);
    const char* inports[] = {"midiNotes", "Kit Groups", "Kit Gains", "Kit Pans", "Kit Pitches"};
    const list* stored[] = {&patch.midiNotes, &patch.kitGroups, &patch.kitGains, &patch.kitPans, &patch.kitPitches};
    // For each inport, a bang keeps the list and a number replaces it with a one-item list; the 77
    // passed as the object id does not matter. A list is copied, and an empty list empties the
    // store. Kit Pans holds each value within -1..1: 3 becomes 1, -1.5 becomes -1, and 9 becomes
    // 1.
    for (int k = 0; k < 5; ++k) {
        const patchrt::MessageTag tag = messageTagHash(inports[k]);
        const list before = *stored[k];
        patch.processBangMessage(tag, 0, 0);
        EXPECT_EQ(contents(*stored[k]), contents(before)) << inports[k];
        patch.processNumMessage(tag, 77, 0, 0.5);
        EXPECT_EQ(contents(*stored[k]), std::vector<double>{0.5}) << inports[k];
        patch.processListMessage(tag, 0, 0, makeList({3, -1.5, 2, 9, 9, 9, 9, 9, 9, 9, 1}));
        const std::vector<double> expected = k == 3 ? std::vector<double>{1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
                                                    : std::vector<double>{3, -1.5, 2, 9, 9, 9, 9, 9, 9, 9, 1};
        EXPECT_EQ(contents(*stored[k]), expected) << inports[k] << " (pans are kept within -1 .. 1)";
        patch.processListMessage(tag, 0, 0, list());
        EXPECT_TRUE(contents(*stored[k]).empty()) << inports[k];
    }
    // Inport lists are stored without any call to the engine.
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(MainPatcher, KitListsFromAFileAreMadeFiniteAndKeptWithinTheirRanges)
{
    prepare(1000, 64);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const list bad = makeList({nan, inf, -inf, 1e300, -1e300, 0.5, -3});
    const struct {
        const char* inport;
        const list* stored;
        std::vector<double> expected;
    } cases[] = {
        {"Kit Gains", &patch.kitGains, {0, 24, -144, 24, -144, 0.5, -3}},
        {"Kit Pans", &patch.kitPans, {0, 1, -1, 1, -1, 0.5, -1}},
        {"Kit Pitches", &patch.kitPitches, {0, 48, -48, 48, -48, 0.5, -3}},
        {"Kit Groups",
         &patch.kitGroups,
         {0, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e300, -1e300, 0.5, -3}},
        {"midiNotes", &patch.midiNotes, {}},
    };
    for (const auto& c : cases) {
        patch.processListMessage(messageTagHash(c.inport), 0, 0, bad);
        if (c.expected.empty())
            EXPECT_EQ(c.stored->length, 7u) << c.inport << " is not a kit list: stored as it came";
        else
            EXPECT_EQ(contents(*c.stored), c.expected) << c.inport;
    }
    // A NaN number sent to Kit Gains also becomes a one-item list holding 0.
    patch.processNumMessage(messageTagHash("Kit Gains"), 0, 0, nan);
    EXPECT_EQ(contents(patch.kitGains), std::vector<double>{0});
}

TEST_F(MainPatcher, NumberBoxesApplyTheirFormatAndMessageBoxesReportTheirList)
{
    prepare(1000, 64);
    const patchrt::MessageTag valin = messageTagHash("valin");
    const patchrt::MessageTag format = messageTagHash("format");
    const patchrt::MessageTag box = messageTagHash("number_obj-370");
    struct Step {
        patchrt::MessageTag tag;
        double value;
        double shown;
    };
    // A format value is truncated and then held within 0..6, so 2.9 gives 2, 9 gives 6 and -4
    // gives 0. A format change does not redo the value already shown, which is why 3.75 stays.
    // Later values are truncated towards zero under formats 2 and 0 but keep their fractions under
    // 6.
    const Step steps[] = {
        {valin, 3.75, 3.75},                    // format 6 keeps fractions
        {format, 2.9, 3.75},                    // format 2: whole numbers from now on
        {valin, -3.75, -3},                     // truncated towards zero
        {format, 9, -3},                        // clamped to 6
        {valin, 0.5, 0.5},   {format, -4, 0.5}, // clamped to 0
        {valin, 7.9, 7},
    };
    for (const Step& s : steps) {
        patch.processNumMessage(s.tag, box, 0, s.value);
        EXPECT_EQ(patch.numberBoxValues[mainpatch::kIdleFlagBox], s.shown);
    }
    // Another object's "valin" leaves the box alone.
    patch.processNumMessage(valin, messageTagHash("number_obj-999"), 0, 42);
    EXPECT_EQ(patch.numberBoxValues[mainpatch::kIdleFlagBox], 7);

    const patchrt::MessageTag listin = messageTagHash("listin");
    engine.now = 0;
    patch.processNumMessage(listin, messageTagHash("message_obj-64"), 12, 2.5);
    patch.processListMessage(listin, messageTagHash("message_obj-50"), 20, makeList({1, 2, 3}));
    // message_obj-7 is not one of the message boxes, so it is neither stored nor answered.
    // message_obj-64 fills slot 1 and message_obj-50 fills slot 2. Each known box echoes its list
    // on listout with its own id and the time it was sent.
    patch.processListMessage(listin, messageTagHash("message_obj-7"), 20, makeList({4}));
    EXPECT_EQ(contents(patch.messageBoxLists[1]), std::vector<double>{2.5});
    EXPECT_EQ(contents(patch.messageBoxLists[2]), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(engine.calls,
              (std::vector<std::string>{"list " + tagText("listout") + " " + tagText("message_obj-64") + " at 12",
                                        "list " + tagText("listout") + " " + tagText("message_obj-50") + " at 20"}));
    EXPECT_EQ(engine.sentLists, (std::vector<std::vector<double>>{{2.5}, {1, 2, 3}}));
}

TEST_F(MainPatcher, LooperClearButtonZeroesTheRecordingOnlyForItsOwnId)
{
    prepare(1000, 64);
    patchrt::DataRef* looper = patch.getDataRef(0);
    auto* samples = reinterpret_cast<double*>(looper->getData());
    auto fill = [&] {
        for (int i = 0; i < 96000; ++i)
            samples[i] = 0.5;
    };
    auto allZero = [&] {
        for (int i = 0; i < 96000; ++i)
            if (samples[i] != 0)
                return false;
        return true;
    };
    // A bang from button_obj-160 changes nothing and calls nothing. Only button_obj-161 zeroes all
    // 96000 samples, marks the reference touched and answers with one bang on bangout at time 3.
    fill();
    patch.processBangMessage(messageTagHash("bangin"), messageTagHash("button_obj-160"), 3);
    EXPECT_FALSE(allZero());
    EXPECT_FALSE(looper->isTouched());
    EXPECT_TRUE(engine.calls.empty());

    patch.processBangMessage(messageTagHash("bangin"), messageTagHash("button_obj-161"), 3);
    EXPECT_TRUE(allZero());
    EXPECT_TRUE(looper->isTouched());
    EXPECT_EQ(engine.calls,
              std::vector<std::string>{"bang " + tagText("bangout") + " " + tagText("button_obj-161") + " at 3"});
}

TEST_F(MainPatcher, DataViewUpdateOfTheLooperRefreshesItsLength)
{
    EXPECT_EQ(patch.looperLength, 0);
    // The looper's length is 0 until the update for data reference 0 reads its frame count.
    patch.processDataViewUpdate(0, 0);
    EXPECT_EQ(patch.looperLength, 96000);

    // Bind other memory to the looper reference: its next update takes the new frame count.
    std::vector<double> other(1000);
    patch.getDataRef(0)->setData(reinterpret_cast<char*>(other.data()), other.size() * sizeof(double));
    // An update for index 5 leaves the looper length unchanged. The next update for index 0 takes
    // 8000 bytes / 8 = 1000 frames from the newly bound memory.
    patch.processDataViewUpdate(5, 0);
    EXPECT_EQ(patch.looperLength, 96000);
    patch.processDataViewUpdate(0, 0);
    EXPECT_EQ(patch.looperLength, 1000);
    // Unbinding before the test returns matters because other is destroyed with the test body
    // while the patch lives on in the fixture.
    patch.getDataRef(0)->setData(nullptr, 0);
}

// Transport at 1000 Hz, so a millisecond is a sample.
class MainPatcherTransport : public MainPatcher {
protected:
    void SetUp() override
    {
        MainPatcher::SetUp();
        // One 256-frame block at 1000 Hz means table index and milliseconds from the block start
        // coincide. The tables start at 120 for tempo and 0 for transport.
        prepare(1000, 256);
        patch.process(nullptr, 0, nullptr, 0, 256);
    }

    std::vector<double> tempoTable() const { return {patch.tempoTable, patch.tempoTable + 256}; }
    std::vector<double> transportTable() const { return {patch.transportTable, patch.transportTable + 256}; }

    // Returns 256 values, the first until set to first and the rest set to rest.
    static std::vector<double> runs(double first, std::size_t until, double rest)
    {
        std::vector<double> v(256, rest);
        std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(until), first);
        return v;
    }
};

TEST_F(MainPatcherTransport, TempoChangesFillTheRestOfTheBlockAndAppendTheBeatPosition)
{
    // A tempo equal to the one in force leaves the table alone. The list is {0, 0} after both
    // events.
    patch.processTempoEvent(10, 120);
    patch.processTempoEvent(20, 120);
    EXPECT_EQ(tempoTable(), std::vector<double>(256, 120.0));
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, 0}));

    // The change to 90 fills samples 100..255 and appends the pair of beat 0 and 100 ms. The beat
    // is still 0 because the transport is stopped.
    patch.processTempoEvent(100, 90);
    EXPECT_EQ(tempoTable(), runs(120, 100, 90));
    EXPECT_EQ(patch.currentTempo, 90);
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, 0, 0, 100}));
    // The tempo in force is read per sample of the block.
    EXPECT_EQ(patch.tempoAt(50), 120);
    EXPECT_EQ(patch.tempoAt(100), 90);
    EXPECT_EQ(patch.tempoAt(5000), 90);

    // At the end of the block the whole table takes the new tempo and the list its last pair.
    patch.process(nullptr, 0, nullptr, 0, 256);
    EXPECT_EQ(tempoTable(), std::vector<double>(256, 90.0));
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, 100}));
}

TEST_F(MainPatcherTransport, TransportChangesFillTheRestOfTheBlockAndStoppingRecordsTheBeat)
{
    // A stop while already stopped changes nothing.
    patch.processTransportEvent(0, 0);
    EXPECT_EQ(transportTable(), std::vector<double>(256, 0.0));

    // Starting at 40 ms fills samples 40..255 with 1. A second start at 60 changes neither the
    // table nor the list.
    patch.processTransportEvent(40, 1);
    EXPECT_EQ(transportTable(), runs(0, 40, 1));
    patch.processTransportEvent(60, 1); // already running
    EXPECT_EQ(transportTable(), runs(0, 40, 1));
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, 0}));

    patch.process(nullptr, 0, nullptr, 0, 256);
    engine.now = 256;
    // Running at 120 BPM since 0 ms: two beats per second.
    EXPECT_DOUBLE_EQ(patch.transportBeatTimeAt(500), 1.0);

    // With the block starting at 256 ms, a stop at 300 ms acts at offset 44, zeroing samples
    // 44..255. It also appends a beat entry, which brings the list to two pairs.
    patch.processTransportEvent(300, 0);
    std::vector<double> expected(256, 1.0);
    std::fill(expected.begin() + 44, expected.end(), 0.0);
    EXPECT_EQ(transportTable(), expected);
    EXPECT_EQ(patch.currentTransportState, 0);
    EXPECT_EQ(contents(patch.beatTimeList).size(), 4u);
}

TEST_F(MainPatcherTransport, BeatAndTimeSignatureEventsAppendTheirEntries)
{
    // Beat events append a pair of beat and time each. At 15 ms the position is still 0; after the
    // jump to beat 8 at 20 ms the stopped transport holds it at 8.
    patch.processBeatTimeEvent(10, 0); // equal to the computed position: still recorded
    patch.processBeatTimeEvent(20, 8);
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{0, 0, 0, 10, 8, 20}));
    EXPECT_EQ(patch.transportBeatTimeAt(15), 0);
    EXPECT_EQ(patch.transportBeatTimeAt(25), 8); // stopped: the position holds

    // A time signature event appends a triple even when it repeats the signature in force. The new
    // signature applies from its own time, 40 ms, onward.
    patch.processTimeSignatureEvent(30, 4, 4); // the signature in force already
    EXPECT_EQ(contents(patch.timeSignatureList), (std::vector<double>{4, 4, 0}));
    patch.processTimeSignatureEvent(40, 3, 8);
    EXPECT_EQ(contents(patch.timeSignatureList), (std::vector<double>{4, 4, 0, 3, 8, 40}));
    const auto signatureAt = [&](patchrt::MillisecondTime time) {
        const auto signature = patch.transportTimeSignatureAt(time);
        return std::vector<double>{signature.numerator, signature.denominator};
    };
    EXPECT_EQ(signatureAt(39), (std::vector<double>{4, 4}));
    EXPECT_EQ(signatureAt(40), (std::vector<double>{3, 8}));

    // The block's end leaves each list with only its last entry.
    patch.process(nullptr, 0, nullptr, 0, 256);
    EXPECT_EQ(contents(patch.beatTimeList), (std::vector<double>{8, 20}));
    EXPECT_EQ(contents(patch.timeSignatureList), (std::vector<double>{3, 8, 40}));
}

TEST(SubpatcherFrame, AnswersForNoParametersAndLinksToItsParent)
{
    RecordingEngine engine;
    // A default-constructed subpatcher has no parent until the patch initializes it.
    mainpatch::Subpatcher_273 unlinked;
    EXPECT_EQ(unlinked.getPatcher(), nullptr);

    mainpatch patch;
    patch.setEngineAndPatcher(&engine, nullptr);
    patch.initialize();
    // Each subpatcher is linked to the patch and the engine and has offset 54 and no parameters.
    // Converting from a normalized value holds it within 0..1 (1.7 becomes 1, -0.2 becomes 0),
    // while converting to a normalized value passes 1.7 through.
    for (int i = 0; i < mainpatch::kSubpatcherCount; ++i) {
        mainpatch::SubpatcherFrame* sub = patch.subpatcher(i);
        SCOPED_TRACE("p_" + std::to_string(i + 1));
        EXPECT_EQ(sub->getPatcher(), static_cast<patchrt::PatcherInterface*>(&patch));
        EXPECT_EQ(sub->getEngine(), &engine);
        EXPECT_EQ(sub->parameterOffset(), 54);
        EXPECT_EQ(sub->getNumParameters(), 0);
        EXPECT_STREQ(sub->getParameterName(0), "bogus");
        EXPECT_STREQ(sub->getParameterName(-1), "bogus");
        EXPECT_STREQ(sub->getParameterId(99), "bogus");
        EXPECT_EQ(sub->convertFromNormalizedParameterValue(3, 1.7), 1);
        EXPECT_EQ(sub->convertFromNormalizedParameterValue(3, -0.2), 0);
        EXPECT_EQ(sub->convertToNormalizedParameterValue(3, 1.7), 1.7);
        EXPECT_EQ(sub->getNumDataRefs(), 0);
        EXPECT_EQ(sub->getDataRef(0), nullptr);
        EXPECT_EQ(sub->getNumMessages(), 0);
        EXPECT_STREQ(sub->getMessageInfo(0)->tag, "");
        EXPECT_EQ(sub->getMessageInfo(0)->type, patchrt::MessageIOTypeUndefined);
        EXPECT_FALSE(sub->hasFixedVectorSize());
    }
}

TEST(SubpatcherFrame, FamiliesHaveTheirPortsInTheIrregularOrder)
{
    RecordingEngine engine;
    mainpatch patch;
    patch.setEngineAndPatcher(&engine, nullptr);
    patch.initialize();
    // p_01 quantizer, p_02 master gain, groups 1-4, p_15 buffer information, groups 5-8.
    const char kinds[] = "QMvfgvfgvfgvfgBvfgvfgvfgvfg";
    for (int i = 0; i < mainpatch::kSubpatcherCount; ++i) {
        mainpatch::SubpatcherFrame* sub = patch.subpatcher(i);
        SCOPED_TRACE("p_" + std::to_string(i + 1));
        const char kind = kinds[i];
        EXPECT_EQ(sub->getNumMidiInputPorts(), kind == 'Q' ? 1u : 0u);
        EXPECT_EQ(sub->getNumMidiOutputPorts(), 0u);
        EXPECT_EQ(sub->getNumInputChannels(), kind == 'f' ? 2u : 0u);
        EXPECT_EQ(sub->getNumOutputChannels(), (kind == 'f' || kind == 'v') ? 2u : 0u);
    }
    for (int g = 1; g <= 8; ++g) {
        EXPECT_EQ(patch.voiceOfGroup(g)->group(), g);
        EXPECT_EQ(patch.filterOfGroup(g)->group(), g);
        EXPECT_EQ(patch.gainStageOfGroup(g)->group(), g);
    }
    // Group 0's gain stage is subpatcher 1. Because p_15 sits between groups 4 and 5, group 5's
    // voice is subpatcher 15.
    EXPECT_EQ(patch.gainStageOfGroup(0), patch.subpatcher(1));
    EXPECT_EQ(static_cast<mainpatch::SubpatcherFrame*>(patch.p_15), patch.subpatcher(14));
    EXPECT_EQ(static_cast<mainpatch::SubpatcherFrame*>(patch.voiceOfGroup(5)), patch.subpatcher(15));
}

TEST(SubpatcherFrame, PrepareKeepsSizesAndCountsChangesAsTheFrameSays)
{
    RecordingEngine engine;
    mainpatch patch;
    patch.setEngineAndPatcher(&engine, nullptr);
    patch.initialize();
    mainpatch::SubpatcherFrame* gain = patch.gainStageOfGroup(2);
    // Before any prepare, a subpatcher reports 44100 Hz and a maximum block size of 0.
    EXPECT_EQ(gain->getSampleRate(), 44100);
    EXPECT_EQ(gain->getMaxBlockSize(), 0u);

    patch.prepareToProcess(48000, 512, false);
    EXPECT_EQ(gain->getSampleRate(), 48000);
    EXPECT_EQ(gain->getMaxBlockSize(), 512u);
    EXPECT_EQ(gain->blockSize(), 512u);

    // A second prepare with a smaller size replaces both the maximum block size and the block
    // size.
    patch.prepareToProcess(48000, 64, false);
    EXPECT_EQ(gain->getMaxBlockSize(), 64u);
    EXPECT_EQ(gain->blockSize(), 64u);

    engine.now = 10;
    // A 32-frame process sets the block size to 32, counts 32 samples and takes the engine's time
    // of 10 ms with offset 0.
    patch.process(nullptr, 0, nullptr, 0, 32);
    EXPECT_EQ(gain->blockSize(), 32u);
    EXPECT_EQ(gain->sampleCounter(), 32);
    EXPECT_EQ(gain->currentTime(), 10);
    EXPECT_EQ(gain->sampleOffset(), 0);

    // Clock events move the time of voices and filters only.
    mainpatch::SubpatcherFrame* voice = patch.voiceOfGroup(2);
    mainpatch::SubpatcherFrame* filter = patch.filterOfGroup(2);
    for (mainpatch::SubpatcherFrame* sub : {gain, voice, filter})
        sub->processClockEvent(10.5, 1, false, 0);
    EXPECT_EQ(gain->currentTime(), 10);
    EXPECT_EQ(voice->currentTime(), 10.5);
    EXPECT_EQ(filter->currentTime(), 10.5);
    EXPECT_EQ(filter->sampleOffset(), 24); // half a millisecond at 48 kHz
}

} // namespace
