/*
 * Drives KitManager against a KitEngineRig and a kit library written to disk. It then checks what
 * ended up in the 28 engine slots, which kit lists were sent and how many buffers the manager
 * still holds. Each test writes kits with samplesForSlots and a marker value, loads them through
 * loadAndSettle or direct loadKit/requestKit calls, and compares boundSlots against expectedSlots
 * built from the same marker. Requests are made to race, overlap, hit missing or oversized files,
 * or be cut off by destroying the manager or the engine in the middle of a load.
 */
#include "processor/kits/kit_manager.h"
#include "processor/kits/kit_sample_buffer.h"
#include "processor/kits/kit_sample_values.h"
#include "tests/plugin/kits/kit_engine_rig.h"
#include "tests/plugin/kits/kit_library_folder.h"
#include "tests/plugin/kits/wav_bytes.h"
#include "tests/plugin/support/log_lines.h"

#include "runtime/events/message_tag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <set>

// Loading runs on the kit worker while a thread of the test plays the audio thread, so every test
// here is threaded (the "Threads" suites run under ThreadSanitizer).
namespace {
using namespace tromvelix::test;

// Tags of the four kit lists in the order one complete set must arrive: groups, gains, pans,
// pitches. Entry i checks list i of the last four sent.
const patchrt::MessageTag kListTags[] = {patchrt::messageTagHash("Kit Groups"), patchrt::messageTagHash("Kit Gains"),
                                         patchrt::messageTagHash("Kit Pans"), patchrt::messageTagHash("Kit Pitches")};

// The value a list entry should carry for one sample attribute: the number in the kit file's text,
// or 1 when the attribute is absent. For example "0.5" gives 0.5f, and an absent pitch gives 1.0f.
float fileNumber(const std::optional<juce::String>& text)
{
    return text.has_value() ? static_cast<float>(text->getDoubleValue()) : 1.0f;
}

// Each test gets a fresh temporary library and engine rig. Managers are created inside the test
// body, so they are destroyed before the rig they bind into.
class KitLoadingThreads : public ::testing::Test {
protected:
    KitLibraryFolder library;
    KitEngineRig rig;

    // An empty sender falls back to the rig's own list sender. A test that intercepts lists passes
    // a wrapper that forwards to it, so the rig still records everything sent.
    std::unique_ptr<KitManager> makeManager(KitManager::ListSender sender = {})
    {
        return std::make_unique<KitManager>(rig.getCore(), sender ? std::move(sender) : rig.listSender());
    }

    // ASSERT_TRUE returns only from this helper. A kit that cannot be found fails the test, but
    // the caller still runs its own checks against whatever was loaded before.
    void loadAndSettle(KitManager& manager, const juce::String& provider, const juce::String& kit)
    {
        const auto record = manager.findKit(provider, kit);
        ASSERT_TRUE(record.has_value());
        manager.loadKit(*record);
        rig.settle(manager);
    }

    // The slots holding data, each with the first value of its buffer.
    std::map<int, float> boundSlots()
    {
        std::map<int, float> bound;
        // Walks every slot. Each slot must keep its fixed id whatever is bound, and only a slot
        // whose buffer is non-empty counts as bound.
        for (int slot = 0; slot < 28; ++slot) {
            const auto s = rig.readSlot(slot);
            EXPECT_EQ(s.name, slotIds()[slot]);
            if (!s.data.empty())
                bound[slot] = s.data.front();
        }
        return bound;
    }

    // The first value each listed slot should hold is the marker plus slot/100. For example, slot
    // 5 of a kit marked 0.1 expects 0.15, and slot 27 expects 0.37.
    static std::map<int, float> expectedSlots(const std::vector<int>& slots, float marker)
    {
        std::map<int, float> expected;
        for (const int slot : slots)
            expected[slot] = marker + static_cast<float>(slot) / 100.0f;
        return expected;
    }

    // The last four lists sent, which must be one complete set in patch order.
    std::vector<juce::Array<float>> lastKitLists()
    {
        const auto sent = rig.getSentLists();
        EXPECT_GE(sent.size(), 4u);
        if (sent.size() < 4)
            return {};
        std::vector<juce::Array<float>> lists;
        // Takes the tail of what was sent: with 10 lists sent, indexes 6 to 9 are checked against
        // kListTags[0] to kListTags[3]. With fewer than four, the expectation above fails and an
        // empty vector is returned, which callers catch by asserting the size is 4.
        for (size_t i = sent.size() - 4; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].tag, kListTags[i - (sent.size() - 4)]);
            lists.push_back(sent[i].values);
        }
        return lists;
    }
};

// A full kit binds every slot with its marker and keeps the file's stereo 48 kHz format. Each of
// the four lists carries, at the slot's index, the attribute written for that slot.
TEST_F(KitLoadingThreads, AFullKitFillsEverySlotAndSendsItsValuesInSlotOrder)
{
    const auto samples = samplesForSlots(allSlots());
    library.writeKit("Morrowcast", "Kit01", "Morrowcast", samples, 0.1f);
    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "Kit01");

    EXPECT_EQ(boundSlots(), expectedSlots(allSlots(), 0.1f));
    const auto slot5 = rig.readSlot(5);
    EXPECT_EQ(slot5.channels, 2u);
    EXPECT_EQ(slot5.sampleRate, 48000.0);
    EXPECT_EQ(slot5.data.size(), 128u); // 64 stereo frames, interleaved

    const auto lists = lastKitLists();
    ASSERT_EQ(lists.size(), 4u);
    // Indexing samples by slot relies on samplesForSlots(allSlots()) giving one entry per slot in
    // slot order.
    for (int slot = 0; slot < 28; ++slot) {
        const auto& entry = samples[static_cast<size_t>(slot)];
        EXPECT_EQ(lists[0][slot], fileNumber(entry.group)) << slot;
        EXPECT_EQ(lists[1][slot], fileNumber(entry.gain)) << slot;
        EXPECT_EQ(lists[2][slot], fileNumber(entry.pan)) << slot;
        EXPECT_EQ(lists[3][slot], fileNumber(entry.pitch)) << slot;
    }
    // The first kit loaded sits at index 0, and the manager holds one buffer per bound slot.
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_EQ(manager->getNumHeldBuffers(), 28);
}

TEST_F(KitLoadingThreads, AMissingSampleLeavesItsSlotNeutralAndEveryOtherValueInPlace)
{
    // Slot 3 has no "SAMPLE", slot 7 no WAV file; slot 9 asks for an absurd gain, which goes to
    // the patch as it stands: the patch bounds the kit lists as they arrive.
    std::vector<int> slots;
    // Slots 0 to 27 except 3, so samples has 27 entries and its indexes no longer match slot
    // numbers after slot 2.
    for (int slot = 0; slot < 28; ++slot)
        if (slot != 3)
            slots.push_back(slot);
    auto samples = samplesForSlots(slots);
    // Index 8 is slot 9 because slot 3 was skipped: the entries run 0, 1, 2, 4, 5, 6, 7, 8, 9.
    samples[8].gain = "1e30";
    const auto file = library.writeKit("Morrowcast", "Gappy", "Morrowcast", samples, 0.2f);
    // Slot 7 keeps its entry in the kit file, but the WAV file it names is gone, so there is
    // nothing to read.
    file.getSiblingFile("Gappy").getChildFile("TRIG_08L.wav").deleteFile();

    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "Gappy");

    // Slot 7 is removed only from the expected bound slots; its list values are checked separately
    // as neutral.
    auto withSamples = slots;
    withSamples.erase(std::find(withSamples.begin(), withSamples.end(), 7));
    EXPECT_EQ(boundSlots(), expectedSlots(withSamples, 0.2f));

    const auto lists = lastKitLists();
    ASSERT_EQ(lists.size(), 4u);
    const auto neutral = KitSampleValues::neutral();
    for (const int missing : {3, 7}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(lists[0][missing], neutral.group);
        EXPECT_EQ(lists[1][missing], neutral.gain);
        EXPECT_EQ(lists[2][missing], neutral.pan);
        EXPECT_EQ(lists[3][missing], neutral.pitch);
    }
    // Entries are mapped back to slots by id because the skipped slot shifts the indexes. Slot 7
    // is passed over since its values were already expected to be neutral.
    for (const auto& entry : samples) {
        const int slot = slotIds().indexOf(entry.id);
        if (slot == 7)
            continue;
        EXPECT_EQ(lists[0][slot], fileNumber(entry.group)) << slot;
        EXPECT_EQ(lists[3][slot], fileNumber(entry.pitch)) << slot;
    }
    EXPECT_EQ(lists[1][9], 1e30f);
    // Every list stays 28 entries long even with two slots lacking samples.
    for (const auto& list : lists)
        EXPECT_EQ(list.size(), 28);
}

// Kit B is requested from inside the list sender, while kit A is at the last step of its load.
// None of kit A's samples may survive, and only B's four slots end up bound.
TEST_F(KitLoadingThreads, AKitRequestedWhileAnotherLoadsNeverKeepsTheOtherKitsSamples)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    library.writeKit("B", "KitB", "Morrowcast", samplesForSlots({0, 1, 2, 20}), 0.5f);

    std::unique_ptr<KitManager> manager;
    std::atomic<bool> requested{false};
    auto forward = rig.listSender();
    // exchange makes only the first list call issue the nested request. manager is captured by
    // reference and is already assigned when the worker first sends.
    manager = makeManager([&](patchrt::MessageTag tag, const juce::Array<float>& values) {
        // Still loading kit A: its lists are the last step of its load.
        if (!requested.exchange(true)) {
            EXPECT_EQ(manager->getLoadState(), KitManager::loading);
            manager->loadKit(*manager->findKit("Morrowcast", "KitB"));
        }
        forward(tag, values);
    });
    manager->loadKit(*manager->findKit("Morrowcast", "KitA"));
    // Waits until the nested request has actually been made before settling, so settle cannot
    // finish with kit A alone.
    ASSERT_TRUE(KitEngineRig::eventually([&] { return requested.load(); }));
    rig.settle(*manager);

    EXPECT_EQ(boundSlots(), expectedSlots({0, 1, 2, 20}, 0.5f));
    EXPECT_TRUE(manager->getKit(manager->getCurrentIndex()).isSameRecord(*manager->findKit("Morrowcast", "KitB")));
    // All 28 of kit A's buffers must come back, leaving exactly B's four held.
    ASSERT_TRUE(KitEngineRig::eventually([&] { return manager->getNumHeldBuffers() == 4; }));
}

TEST_F(KitLoadingThreads, ALoadedKitIsGivenBackBeforeTheNextOneLoads)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    library.writeKit("B", "KitB", "Morrowcast", samplesForSlots({4, 5}), 0.3f);
    auto manager = makeManager();
    // After the second load, held buffers drop from 28 to B's two, so A's buffers were released
    // rather than kept alongside.
    loadAndSettle(*manager, "Morrowcast", "KitA");
    EXPECT_EQ(manager->getNumHeldBuffers(), 28);

    loadAndSettle(*manager, "Morrowcast", "KitB");
    EXPECT_EQ(boundSlots(), expectedSlots({4, 5}, 0.3f));
    EXPECT_EQ(manager->getNumHeldBuffers(), 2);
}

TEST_F(KitLoadingThreads, AskingAgainForTheLoadedKitKeepsItPlayingUntilItsFilesChange)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "KitA");
    const auto listsBefore = rig.getSentLists().size();

    // As a host re-applying its state or the user picking a preset with the same kit does.
    manager->loadKit(*manager->findKit("Morrowcast", "KitA"));
    // Re-requesting the kit already loaded returns at once: the state stays loaded and nothing is
    // queued. Settling therefore sends no lists and unbinds nothing.
    EXPECT_EQ(manager->getLoadState(), KitManager::loaded);
    EXPECT_FALSE(manager->isRequestPending());
    rig.settle(*manager);
    EXPECT_EQ(boundSlots(), expectedSlots(allSlots(), 0.1f)) << "the samples were released";
    EXPECT_EQ(rig.getSentLists().size(), listsBefore) << "the kit was loaded again";
    EXPECT_EQ(manager->getNumHeldBuffers(), 28);

    // Its samples rewritten since it loaded: the same request reads them again.
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.7f, 65);
    // The files were rewritten with marker 0.7, so the same request now loads again and sends one
    // more set of four lists.
    loadAndSettle(*manager, "Morrowcast", "KitA");
    EXPECT_EQ(boundSlots(), expectedSlots(allSlots(), 0.7f));
    EXPECT_EQ(rig.getSentLists().size(), listsBefore + 4);
}

TEST_F(KitLoadingThreads, AKitAskedForByNameLoadsOnceTheLibraryIsReadAndIsRememberedEvenWhenMissing)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    auto manager = makeManager();
    // Made at once, as an instance does while it is built: the library may not be read yet.
    manager->requestKit("Morrowcast", "KitA");
    rig.settle(*manager);
    EXPECT_EQ(boundSlots(), expectedSlots(allSlots(), 0.1f));

    struct Case {
        const char* provider;
        const char* kitName;
        const char* remembered;
    };
    // The cases run in order and build on each other. An unknown kit replaces the remembered name,
    // an empty name leaves the previous one remembered, and the loaded kit's name comes back last.
    // Kit A stays bound throughout.
    const Case cases[] = {
        {"Elsewhere", "Gone", "Elsewhere/Gone"}, // not here: remembered, nothing loads
        {"Morrowcast", "", "Elsewhere/Gone"},    // asks for nothing
        {"Morrowcast", "KitA", "Morrowcast/KitA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.provider) + "/" + c.kitName);
        manager->requestKit(c.provider, c.kitName);
        rig.settle(*manager);
        const auto remembered = manager->getRequestedKit();
        ASSERT_TRUE(remembered.has_value());
        EXPECT_EQ(remembered->provider + "/" + remembered->kitName, juce::String(c.remembered));
        EXPECT_EQ(boundSlots(), expectedSlots(allSlots(), 0.1f)) << "the loaded kit keeps playing";
    }
}

TEST_F(KitLoadingThreads, AKitFileRemovedAfterTheScanLoadsNothingAndSendsNothing)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots({0}), 0.1f);
    const auto gone = library.writeKit("B", "KitB", "Morrowcast", samplesForSlots({1}), 0.3f);
    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "KitA");
    const auto indexOfA = manager->getCurrentIndex();
    const auto listsBefore = rig.getSentLists().size();

    // The kit file is deleted after the library was scanned, so findKit still returns B but its
    // load fails. The current index stays A's, and no lists are sent.
    gone.deleteFile();
    loadAndSettle(*manager, "Morrowcast", "KitB");
    EXPECT_EQ(manager->getCurrentIndex(), indexOfA);
    EXPECT_EQ(rig.getSentLists().size(), listsBefore);
    EXPECT_TRUE(boundSlots().empty()); // kit A was given back before
}

TEST_F(KitLoadingThreads, SamplesThatAreNotFiniteBecomeSilenceAndOverlongOnesAreNotLoaded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto file = library.writeKitFile("A", "Odd", kitXml("Morrowcast", "Odd", samplesForSlots({0, 1, 2})));
    const auto folder = file.getSiblingFile("Odd");
    // Frames 1 to 3 are NaN, +inf and -inf. They are expected to read back as 0 while the finite
    // values at both ends keep theirs.
    const std::vector<float> poisoned{0.5f, nan, inf, -inf, -0.25f};
    writeWav(folder.getChildFile("TRIG_01L.wav"), 1, 5, 48000.0,
             [&](int f, int) { return poisoned[static_cast<size_t>(f)]; });
    // Ten minutes is the most a one-shot may last.
    writeWav(folder.getChildFile("TRIG_02L.wav"), 1, 600 * 100, 100.0, [](int, int) { return 0.1f; });
    // At 100 Hz, 60000 frames are exactly 600 seconds and load into slot 1. One frame more goes
    // over the limit, and slot 2 stays empty.
    writeWav(folder.getChildFile("TRIG_03L.wav"), 1, 600 * 100 + 1, 100.0, [](int, int) { return 0.1f; });

    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "Odd");

    EXPECT_EQ(rig.readSlot(0).data, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.25f}));
    EXPECT_EQ(rig.readSlot(1).data.size(), 60000u);
    EXPECT_TRUE(rig.readSlot(2).data.empty());
}

TEST_F(KitLoadingThreads, ASampleGetsOnlyTheFramesItsFileHoldsWhateverItsHeaderClaims)
{
    // The header claims ten minutes at 384 kHz (921.6 MB as floats); the file holds three frames.
    const auto file = library.writeKitFile("A", "Liar", kitXml("Morrowcast", "Liar", samplesForSlots({0})));
    const auto bytes = wav::headerClaimingTenMinutes(3);
    const auto sample = file.getSiblingFile("Liar").getChildFile("TRIG_01L.wav");
    // The bytes are written directly instead of through writeWav, so the header's stated data size
    // can far exceed what the file holds.
    ASSERT_TRUE(sample.getParentDirectory().createDirectory() && sample.replaceWithData(bytes.data(), bytes.size()));

    auto manager = makeManager();
    loadAndSettle(*manager, "Morrowcast", "Liar");

    const auto slot = rig.readSlot(0);
    EXPECT_EQ(slot.sampleRate, 384000.0);
    // The three frames are built from identical fill bytes, so all three decode to the same 16-bit
    // value scaled by 1/32768.
    EXPECT_EQ(slot.data, (std::vector<float>(3, 4112.0f / 32768.0f)));
}

TEST_F(KitLoadingThreads, SamplesPastTheKitBudgetAreLeftOutWithALogLine)
{
    // Every sample takes 512 bytes (64 stereo frames); the budget holds three and a bit.
    const auto samples = samplesForSlots(allSlots());
    const auto kit = library.writeKit("A", "Big", "Morrowcast", samples, 0.1f);
    // The budget fits three samples of 512 bytes plus 100 spare, so the fourth sample in slot
    // order no longer fits. The override is cleared only after the manager and log capture are
    // gone.
    overrideKitBudgetForTests(3 * 512 + 100);
    juce::StringArray lines;
    {
        LogLines log;
        auto manager = makeManager();
        loadAndSettle(*manager, "Morrowcast", "Big");
        EXPECT_EQ(boundSlots(), expectedSlots({0, 1, 2}, 0.1f));
        EXPECT_EQ(manager->getNumHeldBuffers(), 3);

        // The samples left out keep their values, as any sample that fails to read does.
        const auto lists = lastKitLists();
        ASSERT_EQ(lists.size(), 4u);
        EXPECT_EQ(lists[0][27], fileNumber(samples[27].group));
        EXPECT_EQ(lists[1][27], fileNumber(samples[27].gain));
        lines = log.get();
    }
    clearKitBudgetOverrideForTests();

    // One log line per left-out sample: slots 3 to 27 give 25 lines in slot order, each ending
    // with that sample's full file path.
    ASSERT_EQ(lines.size(), 25);
    for (int slot = 3; slot < 28; ++slot) {
        const auto& line = lines[slot - 3];
        EXPECT_TRUE(line.startsWith("Kit sample left out")) << line;
        EXPECT_TRUE(line.endsWith(kit.getSiblingFile("Big").getChildFile(slotIds()[slot] + ".wav").getFullPathName()))
            << line;
    }
}

TEST_F(KitLoadingThreads, StoppingInTheMiddleOfAKitEndsWithinTheStopWait)
{
    // Long enough samples that the whole kit takes far longer than noticing a stop.
    library.writeKit("A", "Long", "Morrowcast", samplesForSlots(allSlots()), 0.1f, 96000);
    auto manager = makeManager();
    manager->loadKit(*manager->findKit("Morrowcast", "Long"));
    // Spins until the worker has produced at least one buffer, so the stop lands partway through
    // the kit.
    while (manager->getNumHeldBuffers() == 0)
        std::this_thread::yield();

    // The worker notices the stop and ends by itself: the framework ends it by force only when it
    // has not ended within the wait, and says so in the log.
    LogLines log;
    // Destroying the manager is what stops its worker here. The log must not report a forced
    // thread end.
    manager.reset();
    EXPECT_FALSE(log.get().contains(LogLines::threadEndedByForce));

    rig.processBlocks(3);
    // After a few audio blocks, fewer than 28 slots are bound, which shows the kit was cut short
    // rather than finished.
    EXPECT_LT(boundSlots().size(), 28u);
}

TEST_F(KitLoadingThreads, BuffersStillHeldByTheEngineAreFreedWithIt)
{
    library.writeKit("A", "KitA", "Morrowcast", samplesForSlots(allSlots()), 0.1f);
    // Engine and manager are built here rather than from the fixture, so the engine can be
    // destroyed while the manager lives on.
    auto engine = std::make_unique<KitEngineRig>();
    auto manager = std::make_unique<KitManager>(engine->getCore(), engine->listSender());
    manager->loadKit(*manager->findKit("Morrowcast", "KitA"));
    engine->settle(*manager);
    ASSERT_EQ(manager->getNumHeldBuffers(), 28);

    // The engine hands nothing back when it is destroyed; the buffers must not outlive it.
    engine.reset();
    EXPECT_EQ(manager->getNumHeldBuffers(), 0);
}

TEST_F(KitLoadingThreads, DestroyingEverythingInTheMiddleOfALoadLeaksNothing)
{
    // Buffers queued, bound and half read must all be freed; the leak sanitizer also checks the
    // rest of what was allocated in the sanitizer build.
    library.writeKit("A", "Long", "Morrowcast", samplesForSlots(allSlots()), 0.1f, 48000);
    // The live block count is taken once before all iterations, so each interrupted load must free
    // every block it made.
    const auto blocksBefore = KitSampleBuffer::getNumBlocksAlive();
    for (const int heldBeforeStop : {1, 5, 12}) {
        auto engine = std::make_unique<KitEngineRig>();
        auto manager = std::make_unique<KitManager>(engine->getCore(), engine->listSender());
        manager->loadKit(*manager->findKit("Morrowcast", "Long"));
        // Reaching the loaded state also ends the wait, so a load that finishes before 12 buffers
        // are held cannot hang the loop.
        while (manager->getNumHeldBuffers() < heldBeforeStop && manager->getLoadState() != KitManager::loaded)
            std::this_thread::yield();
        manager.reset();
        // The manager is destroyed before the engine, the reverse of the previous test's order.
        engine.reset();
        EXPECT_EQ(KitSampleBuffer::getNumBlocksAlive(), blocksBefore) << "stopped with " << heldBeforeStop << " held";
    }
}

TEST_F(KitLoadingThreads, RequestsFromSeveralThreadsEndWithExactlyTheLastKit)
{
    const std::vector<std::vector<int>> slotSets{allSlots(), {0, 3, 6, 9}, {1, 2, 27}};
    for (size_t k = 0; k < slotSets.size(); ++k)
        library.writeKit("F" + juce::String(k), "Kit" + juce::String(k), "Morrowcast", samplesForSlots(slotSets[k]),
                         0.1f * static_cast<float>(k + 1));
    auto manager = makeManager();

    std::vector<std::thread> requesters;
    for (int t = 0; t < 4; ++t) {
        // Four threads each issue 25 loads of a random kit, with 0 to 6 ms sleeps between them.
        // Seeding by thread index fixes each thread's sequence, but not how the threads
        // interleave.
        requesters.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 25; ++i) {
                manager->loadKit(*manager->findKit("Morrowcast", "Kit" + juce::String(random() % 3)));
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 7));
            }
        });
    }
    for (auto& requester : requesters)
        requester.join();

    // A final load after all requesters have joined must win. Kit2 was written with marker
    // 0.1*(2+1) = 0.3, so exactly its three slots are bound and three buffers are held.
    loadAndSettle(*manager, "Morrowcast", "Kit2");
    EXPECT_EQ(boundSlots(), expectedSlots(slotSets[2], 0.3f));
    EXPECT_EQ(manager->getNumHeldBuffers(), 3);
    EXPECT_TRUE(manager->getKit(manager->getCurrentIndex()).isSameRecord(*manager->findKit("Morrowcast", "Kit2")));
}
} // namespace
