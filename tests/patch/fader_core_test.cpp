// Playing the fader through the core object: trigger-point rows, the firings of fader moves, and
// the trigger quantizer holding them to the host's grid or to an incoming note-on.

#include "patch/presets/parameter_table.h"

#include "runtime/core/core_object.h"
#include "runtime/events/event_handler.h"
#include "runtime/events/event_variant.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/platform_interface.h"

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace patchrt;

constexpr MessageTag kTrig = messageTagHash("Trig");
constexpr MessageTag kLeftRow = messageTagHash("Left Trig Points");
constexpr MessageTag kRightRow = messageTagHash("Right Trig Points");
constexpr MessageTag kValout = messageTagHash("valout");
constexpr MessageTag kBangout = messageTagHash("bangout");
constexpr MessageTag kTempoBox = messageTagHash("p_obj-160/number_obj-2");

// 48 kHz in blocks of 480 samples: every block is 10 ms.
class FaderRig : public EventHandler {
public:
    struct Message {
        MessageTag tag;
        MessageTag objectId;
        std::int32_t kind;
        number value;
        std::vector<double> items;
        MillisecondTime time;
    };

    static constexpr double kSampleRate = 48000;
    static constexpr Index kBlock = 480;

    FaderRig() : core(this), left_(kBlock), right_(kBlock)
    {
        core.prepareToProcess(kSampleRate, kBlock);
        midiOut_.reserve(64);
        run(1); // start-up events and the initial parameter pass
    }

    void eventsAvailable() override {}
    void handleMidiEvent(const MidiEvent& event) override
    {
        if (event.length == 3 && event.data[0] == 0x90 && event.data[2] > 0)
            notesOn.push_back(event.data[1]);
    }
    void handleMessageEvent(const MessageEvent& event) override
    {
        Message m{event.getTag(), event.getObjectId(), event.getKind(), event.getNumValue(), {}, event.getTime()};
        if (event.getListValue())
            for (std::uint64_t i = 0; i < event.getListValue()->length; ++i)
                m.items.push_back(event.getListValue()->values[i]);
        messages.push_back(std::move(m));
    }

    MillisecondTime now() { return core.getCurrentTime(); }

    void set(ParameterIndex index, number value, MillisecondTime at) { core.setParameterValue(index, value, at); }
    void set(ParameterIndex index, number value) { set(index, value, now()); }
    void fader(number x, MillisecondTime at) { set(params::kFader, x, at); }
    void tempo(Tempo bpm, MillisecondTime at) { core.scheduleEvent(TempoEvent{at, bpm}); }
    void transport(bool running, MillisecondTime at) { core.scheduleEvent(TransportEvent{at, running ? 1 : 0}); }
    void beatTime(BeatTime beats, MillisecondTime at) { core.scheduleEvent(BeatTimeEvent{at, beats}); }
    void midiIn(MillisecondTime at, std::int64_t length, MidiData status, MidiData data1, MidiData data2)
    {
        midiIn_.push_back(MidiEvent{at, 0, length, {status, data1, data2}});
    }
    void bang(MessageTag tag) { core.sendMessage(tag, now()); }
    void sendNumber(MessageTag tag, number value) { core.scheduleEvent(MessageEvent(tag, 0, now(), value)); }
    void sendList(MessageTag tag, const std::vector<double>& items)
    {
        auto payload = std::make_unique<list>();
        for (double v : items)
            payload->push(v);
        core.sendMessage(tag, std::move(payload), now());
    }

    void run(int blocks)
    {
        for (int b = 0; b < blocks; ++b) {
            double* outs[2] = {left_.data(), right_.data()};
            midiOut_.clear();
            core.process(nullptr, 0, outs, 2, kBlock, &midiIn_, &midiOut_);
            midiIn_.clear();
            for (Index i = 0; i < kBlock; ++i) {
                peaks[0] = std::max(peaks[0], std::fabs(left_[i]));
                peaks[1] = std::max(peaks[1], std::fabs(right_[i]));
            }
            core.getParameterInterface().drainEvents();
        }
    }
    // Runs blocks until the engine's clock has passed `time`.
    void runPast(MillisecondTime time)
    {
        while (now() <= time)
            run(1);
    }

    std::vector<Message> withTag(MessageTag tag) const
    {
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.tag == tag)
                out.push_back(m);
        return out;
    }
    // The slots of the released "Trig" messages, in order.
    std::vector<double> trigSlots() const
    {
        std::vector<double> slots;
        for (const Message& m : withTag(kTrig))
            slots.push_back(m.items.at(0));
        return slots;
    }

    CoreObject core;
    std::vector<Message> messages;
    std::vector<int> notesOn; // note numbers of note-ons with a velocity
    double peaks[2] = {0, 0}; // largest output level per channel since the last reset

private:
    std::vector<double> left_, right_;
    std::vector<MidiEvent> midiIn_, midiOut_;
};

void expectRow(const std::vector<double>& got, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 0.5e-4 + 1e-12) << what << " point " << i;
}

const std::vector<double> kDefaultRow = {0.01, 0.15, 0.29, 0.43, 0.57, 0.71, 0.85, 0.99};
const std::vector<double> kSkewUpRow = {0.01, 0.27, 0.49, 0.67, 0.81, 0.91, 0.97, 0.99};
const std::vector<double> kSkewDownRow = {0.01, 0.03, 0.09, 0.19, 0.33, 0.51, 0.73, 0.99};

// ---- trigger-point rows ----

TEST(FaderRows, StartUpSendsEightPointRowsLeftFirstForEachShapingSetter)
{
    FaderRig rig;
    // Spread, Skew and Invert Skew each send both rows during the start-up pass, after the
    // start-up list set eight lanes.
    std::vector<MessageTag> order;
    for (const auto& m : rig.messages)
        if (m.tag == kLeftRow || m.tag == kRightRow) {
            order.push_back(m.tag);
            expectRow(m.items, kDefaultRow, "start-up row");
        }
    EXPECT_EQ(order, (std::vector<MessageTag>{kLeftRow, kRightRow, kLeftRow, kRightRow, kLeftRow, kRightRow}));
}

TEST(FaderRows, SpreadSkewAndInvertSkewPlaceBothRows)
{
    struct Case {
        const char* what;
        double spread, skew, invert;
        std::vector<double> left, right;
    };
    const Case cases[] = {
        {"defaults", 1, 0, 0, kDefaultRow, kDefaultRow},
        {"no spread",
         0,
         0,
         0,
         {0.25, 0.3214, 0.3929, 0.4643, 0.5357, 0.6071, 0.6786, 0.75},
         {0.25, 0.3214, 0.3929, 0.4643, 0.5357, 0.6071, 0.6786, 0.75}},
        {"skew up", 1, 1, 0, kSkewUpRow, kSkewUpRow},
        {"skew up, inverted for the left row", 1, 1, 1, kSkewDownRow, kSkewUpRow},
        {"skew down, inverted for the left row", 1, -1, 1, kSkewUpRow, kSkewDownRow},
        {"half spread, half skew",
         0.5,
         0.5,
         0,
         {0.13, 0.2828, 0.4233, 0.5504, 0.6624, 0.757, 0.83, 0.87},
         {0.13, 0.2828, 0.4233, 0.5504, 0.6624, 0.757, 0.83, 0.87}},
        {"Invert Skew 0.4 is off", 1, 1, 0.4, kSkewUpRow, kSkewUpRow},
        {"Invert Skew 0.5 is on", 1, 1, 0.5, kSkewDownRow, kSkewUpRow},
    };
    for (const auto& c : cases) {
        FaderRig rig;
        rig.set(params::kSpread, c.spread);
        rig.set(params::kSkew, c.skew);
        rig.set(params::kInvertSkew, c.invert);
        rig.messages.clear();
        rig.run(1);
        const auto lefts = rig.withTag(kLeftRow);
        const auto rights = rig.withTag(kRightRow);
        // Every setter call sends both rows.
        ASSERT_EQ(lefts.size(), 3u) << c.what;
        ASSERT_EQ(rights.size(), 3u) << c.what;
        expectRow(lefts.back().items, c.left, std::string(c.what) + ", left");
        expectRow(rights.back().items, c.right, std::string(c.what) + ", right");
    }
}

TEST(FaderRows, RefreshResendsBothRowsWhateverItCarries)
{
    FaderRig rig;
    rig.set(params::kSkew, 1);
    rig.set(params::kInvertSkew, 1);
    rig.run(1);
    const MessageTag refresh = messageTagHash("Refresh Trig Points");
    rig.messages.clear();
    rig.bang(refresh);
    rig.sendNumber(refresh, 5);
    rig.sendList(refresh, {1, 2, 3});
    rig.run(1);
    std::vector<MessageTag> order;
    for (const auto& m : rig.messages) {
        if (m.tag == kLeftRow)
            expectRow(m.items, kSkewDownRow, "refreshed left row");
        if (m.tag == kRightRow)
            expectRow(m.items, kSkewUpRow, "refreshed right row");
        if (m.tag == kLeftRow || m.tag == kRightRow)
            order.push_back(m.tag);
    }
    EXPECT_EQ(order, (std::vector<MessageTag>{kLeftRow, kRightRow, kLeftRow, kRightRow, kLeftRow, kRightRow}));
}

// ---- firing with Quantize "Off" ----

struct Setting {
    ParameterIndex index;
    double value;
};

struct FiringCase {
    const char* what;
    std::vector<Setting> settings;
    std::vector<double> moves;
    std::vector<double> slots; // "Trig" slots in release order
};

// Lane toggles all off: only shakes fire.
std::vector<Setting> allLanesOff()
{
    std::vector<Setting> s;
    for (int lane = 0; lane < 8; ++lane) {
        s.push_back({params::kTrigARight + lane, 0});
        s.push_back({params::kTrigALeft + lane, 0});
    }
    return s;
}

std::vector<Setting> plus(std::vector<Setting> a, const std::vector<Setting>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Setting> kNoShakes = {{params::kShakeRight, 0}, {params::kShakeLeft, 0}};

TEST(FaderFiring, MovesFireLanesCountsAndShakesInOrder)
{
    const FiringCase cases[] = {
        {"rise and fall over the default rows", kNoShakes, {0.2, 0.6, 0.2}, {8, 9, 10, 11, 12, 4, 3, 2}},
        {"landing on a point fires it once", kNoShakes, {0.29, 0.35}, {8, 9, 10}},
        {"a point at the previous position does not fire", kNoShakes, {0.43, 0.2}, {8, 9, 10, 11, 2}},
        {"disabled lanes stay silent",
         plus(kNoShakes, {{params::kTrigARight + 2, 0}, {params::kTrigALeft + 3, 0}}),
         {0.5, 0.2},
         {8, 9, 11, 2}},
        {"lane H of the right row plays COUNTB_1 and sets the shaker pair",
         {},
         {1, 0.5},
         {8, 9, 10, 11, 12, 13, 14, 15, 24, 19, 7, 6, 5, 4, 18}},
        {"lane H switched off: no count B, shaker pair stays",
         {{params::kTrigARight + 7, 0}},
         {1, 0.5},
         {8, 9, 10, 11, 12, 13, 14, 17, 7, 6, 5, 4, 16}},
        {"falls past lane A of the left row count through COUNTA_1..4 and wrap",
         kNoShakes,
         {0.1, 0, 0.1, 0, 0.1, 0, 0.1, 0, 0.1, 0},
         {8, 0, 20, 8, 0, 21, 8, 0, 22, 8, 0, 23, 8, 0, 20}},
        {"a rise past lane H restarts count A, a fall past lane A restarts count B",
         kNoShakes,
         {0.1, 0, 1, 0, 1, 0.5},
         {8, 0, 20, 8,  9, 10, 11, 12, 13, 14, 15, 24, 7,  6, 5, 4, 3,
          2, 1, 0,  20, 8, 9,  10, 11, 12, 13, 14, 15, 24, 7, 6, 5, 4}},
        {"shakes after start-up: the fader already stands at 0", allLanesOff(), {0.5, 0.52, 0.515, 0.509}, {17, 16}},
        {"a continued run only moves the extreme", allLanesOff(), {0.3, 0.6, 0.9, 0.85, 0.95}, {17, 16, 17}},
        {"Shake Left off still turns the run",
         plus(allLanesOff(), {{params::kShakeLeft, 0}}),
         {0.5, 0.3, 0.5, 0.3},
         {17, 17}},
        {"Shake Right off", plus(allLanesOff(), {{params::kShakeRight, 0}}), {0.5, 0.3, 0.5, 0.3}, {16, 16}},
        {"Shaker 0 needs a turn of more than 0.99", plus(allLanesOff(), {{params::kShaker, 0}}), {0.9, 0.2, 0.9}, {}},
        {"Shaker 0.5 needs more than 0.5",
         plus(allLanesOff(), {{params::kShaker, 0.5}}),
         {0.6, 0.2, 0.9, 0.3},
         {17, 16}},
    };
    for (const auto& c : cases) {
        FaderRig rig;
        rig.set(params::kQuantize, 7);
        for (const auto& s : c.settings)
            rig.set(s.index, s.value);
        rig.run(1);
        rig.messages.clear();
        for (double x : c.moves) {
            rig.fader(x, rig.now());
            rig.run(1);
        }
        EXPECT_EQ(rig.trigSlots(), c.slots) << c.what;
    }
}

TEST(FaderFiring, PassedPointsFireWithinTheMovesEventAtFullVelocity)
{
    FaderRig rig;
    rig.set(params::kQuantize, 7);
    rig.run(1);
    rig.messages.clear();
    const MillisecondTime at = rig.now() + 3.5;
    rig.fader(0.3, at);
    rig.run(1);
    const auto trigs = rig.withTag(kTrig);
    ASSERT_EQ(trigs.size(), 4u); // lanes A, B, C of the right row and a rising shake
    for (const auto& m : trigs) {
        EXPECT_EQ(m.items.size(), 2u);
        EXPECT_EQ(m.items.at(1), 1);
        EXPECT_DOUBLE_EQ(m.time, at);
    }
    // "Fader Looper" reports the position after the crossings.
    const auto looper = rig.withTag(messageTagHash("Fader Looper"));
    ASSERT_FALSE(looper.empty());
    EXPECT_EQ(looper.back().value, 0.3);
}

TEST(FaderFiring, ReleasedSlotsReachTheVoiceOfTheirGroupWithTheKitsPan)
{
    std::vector<double> pansLeft(28, 0), pansRight(28, 0), groupNine = {1, 3, 4, 5, 3, 4, 5, 3, 9};
    pansLeft[8] = -1;
    pansRight[8] = 1;
    struct Case {
        const char* what;
        MessageTag list;
        std::vector<double> items;
        bool left, right;
    };
    const Case cases[] = {
        {"kit defaults: centred", 0, {}, true, true},
        {"pan -1 plays on the left only", messageTagHash("Kit Pans"), pansLeft, true, false},
        {"pan 1 plays on the right only", messageTagHash("Kit Pans"), pansRight, false, true},
        // A slot beyond a short kit list keeps the last voice trigger's field, here the
        // initial pan position 0, rather than reading 0 from past the list's end.
        {"slot beyond the pan list keeps the stored pan", messageTagHash("Kit Pans"), {1}, true, false},
        {"group 9 plays no voice", messageTagHash("Kit Groups"), groupNine, false, false},
        {"slot beyond the group list plays no voice", messageTagHash("Kit Groups"), {1}, false, false},
    };
    // One second of full-scale stereo signal under "TRIG_01R" (slot 8, lane A of the right row).
    std::vector<float> sample(2 * 48000, 1.0f);
    DataType stereo;
    stereo.type = DataType::Float32AudioBuffer;
    stereo.channels = 2;
    stereo.samplerate = 48000;
    for (const auto& c : cases) {
        FaderRig rig;
        rig.core.setExternalData("TRIG_01R", reinterpret_cast<char*>(sample.data()), sample.size() * sizeof(float),
                                 stereo, [](const char*, char*) {});
        rig.set(params::kQuantize, 7);
        rig.set(params::kShakeRight, 0);
        if (c.list != 0)
            rig.sendList(c.list, c.items);
        rig.run(3);
        rig.messages.clear();
        rig.notesOn.clear();
        rig.peaks[0] = rig.peaks[1] = 0;
        rig.fader(0.05, rig.now());
        rig.run(5);
        EXPECT_EQ(rig.trigSlots(), (std::vector<double>{8})) << c.what;
        EXPECT_EQ(rig.notesOn, (std::vector<int>{44})) << c.what; // note map item 8 + "Base Note" 36
        EXPECT_EQ(rig.peaks[0] > 0.1, c.left) << c.what << ": left peak " << rig.peaks[0];
        EXPECT_EQ(rig.peaks[1] > 0.1, c.right) << c.what << ": right peak " << rig.peaks[1];
        if (!c.left)
            EXPECT_LT(rig.peaks[0], 1e-9) << c.what;
        if (!c.right)
            EXPECT_LT(rig.peaks[1], 1e-9) << c.what;
    }
}

// A release reading a kit list past its end is reported like every other list read past its
// end: once per process. Each case runs in a fresh process so the first report is visible.
TEST(FaderFiring, ASlotBeyondAKitListIsReportedOncePerProcess)
{
    TROMVELIX_REQUIRE_CHILD_PROCESSES();
    struct Case {
        const char* what;
        const char* list;
        std::vector<double> items;
        std::string output;
    };
    const std::string report = "list index out of range\n";
    const Case cases[] = {
        {"full kit lists", nullptr, {}, ""},
        {"short pan list", "Kit Pans", {1}, report},
        {"short gain list", "Kit Gains", {0, 0}, report},
        {"short pitch list", "Kit Pitches", {0}, report},
        {"short group list", "Kit Groups", {1}, report},
    };
    for (const auto& c : cases) {
        const auto result = tromvelix::test::runInChild([&c] {
            // Earlier tests of this runner may have used up the report; the child starts afresh.
            platformInterfaceStdLib.listErrorReported = false;
            FaderRig rig;
            rig.set(params::kQuantize, 7);
            rig.set(params::kShakeRight, 0);
            if (c.list != nullptr)
                rig.sendList(messageTagHash(c.list), c.items);
            rig.run(1);
            rig.fader(0.05, rig.now()); // releases slot 8 twice over: lane A of the right row
            rig.run(1);
            rig.fader(0, rig.now());
            rig.fader(0.05, rig.now());
            rig.run(1);
        });
        EXPECT_EQ(result.exitCode, 0) << c.what;
        EXPECT_EQ(result.output, c.output) << c.what;
    }
}

// ---- the quantizer holding firings to the host's grid ----

// Starts the host's transport at `t0` with beat 0 at 120 BPM.
MillisecondTime startTransport(FaderRig& rig)
{
    const MillisecondTime t0 = rig.now();
    rig.transport(true, t0);
    rig.beatTime(0, t0);
    return t0;
}

double beatsToMs(double beats, double bpm = 120)
{
    return beats * 60000 / bpm;
}

TEST(FaderQuantize, HeldFiringsLeaveAtTheNextGridTickInSlotOrder)
{
    struct Case {
        const char* what;
        double quantize;
        double releaseBeat; // for firings at beat 1.1 and 1.2
    };
    const Case cases[] = {
        {"8n", 1, 1.5},
        {"16n", 3, 1.25},
        {"16nt", 4, 7.0 / 6},
        {"32nt", 6, 7.0 / 6},
    };
    for (const auto& c : cases) {
        FaderRig rig;
        rig.set(params::kQuantize, c.quantize);
        rig.run(1);
        const MillisecondTime t0 = startTransport(rig);
        rig.run(1);
        rig.messages.clear();
        rig.fader(0.5, t0 + beatsToMs(1.1));  // right lanes A..D and a rising shake
        rig.fader(0.3, t0 + beatsToMs(1.12)); // left lane D and a falling shake
        rig.runPast(t0 + beatsToMs(c.releaseBeat) + 1);
        EXPECT_EQ(rig.trigSlots(), (std::vector<double>{3, 8, 9, 10, 11, 16, 17})) << c.what;
        for (const auto& m : rig.withTag(kTrig)) {
            EXPECT_NEAR(m.time, t0 + beatsToMs(c.releaseBeat), 1e-6) << c.what;
            EXPECT_EQ(m.items.at(1), 1) << c.what;
        }
        // Nothing more leaves at later ticks.
        rig.messages.clear();
        rig.runPast(t0 + beatsToMs(c.releaseBeat + 1));
        EXPECT_TRUE(rig.trigSlots().empty()) << c.what;
    }
}

TEST(FaderQuantize, TempoChangeMovesTheGridAndReappliesTheSelection)
{
    FaderRig rig;
    rig.set(params::kQuantize, 1); // "8n"
    rig.run(1);
    const MillisecondTime t0 = startTransport(rig);
    rig.run(1);
    rig.messages.clear();
    // At beat 1.2 the tempo drops to 90: the next half-beat point, 1.5, lies 0.3 beats at 90 BPM ahead.
    const MillisecondTime change = t0 + beatsToMs(1.2);
    rig.tempo(90, change);
    rig.fader(0.2, change + 50);
    rig.runPast(change + 300);
    const auto trigs = rig.withTag(kTrig);
    ASSERT_EQ(rig.trigSlots(), (std::vector<double>{8, 9, 17}));
    EXPECT_NEAR(trigs.front().time, change + beatsToMs(0.3, 90), 1e-6);

    // The tempo display reports 90, and the changed value re-applies the selection.
    std::vector<std::string> shown;
    for (const auto& m : rig.messages) {
        if (m.tag == kValout && m.objectId == kTempoBox) {
            shown.push_back("valout " + std::to_string(static_cast<int>(m.value)));
            EXPECT_DOUBLE_EQ(m.time, change);
        }
        if (m.tag == kBangout)
            shown.push_back("bangout");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"valout 90", "bangout"}));
}

TEST(FaderQuantize, StoppedTransportPassesThroughAndKeepsWhatIsPending)
{
    FaderRig rig;
    rig.run(1); // "16n" by default, transport stopped
    rig.messages.clear();
    const MillisecondTime first = rig.now() + 2;
    rig.fader(0.2, first);
    rig.run(1);
    ASSERT_EQ(rig.trigSlots(), (std::vector<double>{8, 9, 17}));
    EXPECT_DOUBLE_EQ(rig.withTag(kTrig).front().time, first);

    // Running: a firing at beat 1.1 is held ...
    const MillisecondTime t0 = startTransport(rig);
    rig.run(1);
    rig.messages.clear();
    rig.fader(0.5, t0 + beatsToMs(1.1)); // lanes C and D; the rising run goes on without a shake
    // ... the transport stops before the tick at 1.25: nothing leaves, and later firings pass at once.
    const MillisecondTime stop = t0 + beatsToMs(1.2);
    rig.transport(false, stop);
    rig.fader(0.4, stop + 20);
    rig.runPast(stop + 400);
    ASSERT_EQ(rig.trigSlots(), (std::vector<double>{3, 16}));
    EXPECT_DOUBLE_EQ(rig.withTag(kTrig).front().time, stop + 20);

    // Restarted at beat 1.2, the held firings leave at the first tick, beat 1.25.
    rig.messages.clear();
    const MillisecondTime restart = rig.now() + 5;
    rig.transport(true, restart);
    rig.beatTime(1.2, restart);
    rig.runPast(restart + 100);
    EXPECT_EQ(rig.trigSlots(), (std::vector<double>{10, 11}));
    for (const auto& m : rig.withTag(kTrig))
        EXPECT_NEAR(m.time, restart + beatsToMs(0.05), 1e-6);
}

TEST(FaderQuantize, OffPassesThroughWhileTheTransportRuns)
{
    FaderRig rig;
    rig.set(params::kQuantize, 7);
    rig.run(1);
    const MillisecondTime t0 = startTransport(rig);
    rig.run(1);
    rig.messages.clear();
    const MillisecondTime at = t0 + beatsToMs(1.1);
    rig.fader(0.2, at);
    rig.runPast(at + 200);
    EXPECT_EQ(rig.trigSlots(), (std::vector<double>{8, 9, 17}));
    for (const auto& m : rig.withTag(kTrig))
        EXPECT_DOUBLE_EQ(m.time, at);
}

TEST(FaderQuantize, DisplayObjectsShowTempoAndReapplyTheSelection)
{
    FaderRig rig;
    rig.run(1);
    rig.messages.clear();
    const MessageTag valin = messageTagHash("valin");
    const MessageTag format = messageTagHash("format");
    const MessageTag bangin = messageTagHash("bangin");
    auto post = [&](MessageTag tag, const char* objectId, number value) {
        rig.core.scheduleEvent(MessageEvent(tag, messageTagHash(objectId), rig.now(), value));
    };
    post(valin, "p_obj-160/number_obj-2", 97.6); // shown as is, and a new value re-applies
    post(valin, "p_obj-160/number_obj-2", 97.6); // the same value only shows
    post(format, "p_obj-160/number_obj-2", 0);   // whole numbers from now on
    post(valin, "p_obj-160/number_obj-2", 97.6);
    post(valin, "p_obj-160/toggle_obj-65", 5); // any running state shows as 1
    rig.core.scheduleEvent(MessageEvent(bangin, messageTagHash("p_obj-160/button_obj-169"), rig.now()));
    rig.core.scheduleEvent(MessageEvent(bangin, messageTagHash("p_obj-160/button_obj-999"), rig.now()));
    rig.run(1);
    std::vector<std::string> shown;
    for (const auto& m : rig.messages) {
        if (m.tag == kValout)
            shown.push_back((m.objectId == kTempoBox ? "tempo " : "transport ") + std::to_string(m.value));
        if (m.tag == kBangout)
            shown.push_back("bangout");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"tempo 97.600000", "bangout", "tempo 97.600000", "tempo 97.000000",
                                               "bangout", "transport 1.000000", "bangout", "bangout"}));
}

// ---- "Ext": released by an incoming note-on ----

TEST(FaderQuantize, ExtReleasesOnANoteOnWithItsVelocity)
{
    FaderRig rig;
    rig.set(params::kQuantize, 0);
    rig.run(1);
    rig.messages.clear();
    rig.fader(0.2, rig.now()); // slots 8, 9 and 17 wait
    rig.run(1);
    EXPECT_TRUE(rig.trigSlots().empty());

    // None of these is a note-on with a velocity: nothing leaves.
    const MillisecondTime t = rig.now();
    rig.midiIn(t + 1, 3, 0x80, 60, 100); // note-off
    rig.midiIn(t + 2, 3, 0x93, 60, 0);   // note-on of velocity 0
    rig.midiIn(t + 3, 2, 0x90, 60, 100); // too short to carry a velocity
    rig.midiIn(t + 4, 3, 0xB0, 64, 127); // controller
    rig.run(1);
    EXPECT_TRUE(rig.trigSlots().empty());

    // A note-on on any channel releases every pending slot, in slot order, with its velocity.
    const MillisecondTime noteAt = rig.now() + 4;
    rig.midiIn(noteAt, 3, 0x95, 60, 64);
    rig.run(1);
    EXPECT_EQ(rig.trigSlots(), (std::vector<double>{8, 9, 17}));
    for (const auto& m : rig.withTag(kTrig)) {
        EXPECT_DOUBLE_EQ(m.items.at(1), 64.0 / 127);
        EXPECT_DOUBLE_EQ(m.time, noteAt);
    }

    // With nothing pending a note-on sends nothing.
    rig.messages.clear();
    rig.midiIn(rig.now() + 1, 3, 0x90, 60, 100);
    rig.run(1);
    EXPECT_TRUE(rig.trigSlots().empty());
}

} // namespace
