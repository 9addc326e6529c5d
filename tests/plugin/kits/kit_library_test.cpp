/*
 * Tests the library side of KitManager against a KitLibraryFolder and a KitEngineRig with no audio
 * thread. It covers what a new manager lists from the kits folder, lookup by provider and file
 * name, out-of-range indices, record comparison, group names and listener calls on loadKit. Each
 * test writes its files first and makes the manager afterwards, so the listing checked is the one
 * taken at construction.
 */
#include "processor/kits/kit_manager.h"
#include "tests/plugin/kits/kit_engine_rig.h"
#include "tests/plugin/kits/kit_library_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
using namespace tromvelix::test;

class KitLibrary : public ::testing::Test {
protected:
    KitLibraryFolder library;
    // Built without its audio thread; these tests never wait for blocks.
    KitEngineRig rig{false};

    // Each manager sends its lists through the rig, which records them before they reach the core.
    std::unique_ptr<KitManager> makeManager() { return std::make_unique<KitManager>(rig.getCore(), rig.listSender()); }
};

TEST_F(KitLibrary, WithoutAKitFolderTheLibraryIsEmptyAndNothingIsCreated)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getNumKits(), 0);
    EXPECT_FALSE(manager->findKit("Morrowcast", "Kit01").has_value());
    // Making a manager neither finds kits nor creates the missing kits folder.
    EXPECT_FALSE(library.getKitsFolder().exists());
}

TEST_F(KitLibrary, ScanListsEveryXmlFileOneFolderDeepAndNothingElse)
{
    const auto good = library.writeKitFile("Morrowcast", "Kit01", kitXml("Morrowcast", "Display Name", {}));
    const auto broken = library.writeKitFile("Broken", "Bad", "<KIT provider=");
    // Writes an empty notes.xml and beside it a notes.txt; only the .xml file is listed.
    library.writeKitFile("Morrowcast", "notes", "").getSiblingFile("notes.txt").replaceWithText("x");
    // A file directly in the kits folder is not one folder deep, so it is not listed; neither is
    // Nested, two folders deep.
    library.getKitsFolder().getChildFile("Loose.xml").replaceWithText(kitXml("Loose", "Loose", {}));
    library.writeKitFile("Morrowcast/Deeper", "Nested", kitXml("Morrowcast", "Nested", {}));

    auto manager = makeManager();

    std::vector<KitRecord> found;
    for (int i = 0; i < manager->getNumKits(); ++i)
        found.push_back(manager->getKit(i));

    const auto listed = [&](const juce::File& file) -> std::optional<KitRecord> {
        for (const auto& record : found)
            if (record.getFile() == file)
                return record;
        return std::nullopt;
    };
    // The empty "notes.xml" is a kit file too: every file found is listed, readable or not.
    EXPECT_EQ(found.size(), 3u);
    ASSERT_TRUE(listed(good).has_value());
    EXPECT_EQ(listed(good)->provider, "Morrowcast");
    EXPECT_EQ(listed(good)->name, "Display Name");
    // A broken file is listed with an empty provider and name.
    ASSERT_TRUE(listed(broken).has_value());
    EXPECT_EQ(listed(broken)->provider, "");
    EXPECT_EQ(listed(broken)->name, "");
}

TEST_F(KitLibrary, KitsAreFoundByProviderAndFileNameExactly)
{
    // Both Kit01 files have provider Morrowcast. Lookup goes by file name, not the display name,
    // so both match and the one scanned first wins.
    library.writeKitFile("A", "Kit01", kitXml("Morrowcast", "Something Else", {}));
    library.writeKitFile("B", "Kit01", kitXml("Morrowcast", "Kit01", {}));
    library.writeKitFile("B", "Kit02", kitXml("Other", "Kit02", {}));

    auto manager = makeManager();
    ASSERT_EQ(manager->getNumKits(), 3);

    // Of two kits with the same provider and file name, the one scanned first.
    std::optional<KitRecord> first;
    for (int i = 0; i < manager->getNumKits() && !first; ++i)
        if (manager->getKit(i).getFile().getFileName() == "Kit01.xml")
            first = manager->getKit(i);
    const auto found = manager->findKit("Morrowcast", "Kit01");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->isSameRecord(*first));

    EXPECT_TRUE(manager->findKit("Other", "Kit02").has_value());
    // Provider and file name compare case-sensitively, and a display name or another file name
    // never matches.
    for (const auto& [provider, kit] : {std::pair{"Morrowcast", "kit01"},
                                        {"morrowcast", "Kit01"},
                                        {"Morrowcast", "Something Else"},
                                        {"Morrowcast", "Kit02"}}) {
        SCOPED_TRACE(juce::String(provider) + " / " + kit);
        EXPECT_FALSE(manager->findKit(provider, kit).has_value());
    }
}

TEST_F(KitLibrary, AnIndexOutsideTheLibraryGivesAnEmptyRecord)
{
    library.writeKitFile("A", "Kit01", kitXml("Morrowcast", "Kit01", {}));
    auto manager = makeManager();
    // Index 1 is one past the only kit.
    for (const int index : {-1, 1, 1000}) {
        const auto record = manager->getKit(index);
        EXPECT_TRUE(record.provider.isEmpty() && record.name.isEmpty() && record.file.isEmpty()) << index;
    }
}

TEST_F(KitLibrary, RecordsAreTheSameWhenTheirPathsDifferOnlyInCase)
{
    // Records are built as provider, name, file. The file paths compare without regard to case;
    // provider and name compare exactly.
    const KitRecord a{"P", "N", "/x/Kits/A/Kit01.xml"};
    EXPECT_TRUE(a.isSameRecord({"P", "N", "/X/KITS/a/kit01.XML"}));
    EXPECT_FALSE(a.isSameRecord({"p", "N", a.file}));
    EXPECT_FALSE(a.isSameRecord({"P", "n", a.file}));
}

TEST_F(KitLibrary, ReadsTheGroupNamesOfAKit)
{
    const auto file = library.writeKitFile("A", "Kit01", kitXml("Morrowcast", "Kit01", {}, {"Kick", "Snare"}));
    auto manager = makeManager();
    EXPECT_EQ(manager->readGroupNames(*manager->findKit("Morrowcast", "Kit01")), juce::StringArray({"Kick", "Snare"}));
    // An empty record reads no group names.
    EXPECT_TRUE(manager->readGroupNames({}).isEmpty());
}

struct RecordingListener : KitManager::Listener {
    std::vector<juce::String> names;
    std::vector<std::thread::id> threads;
    std::function<void()> onCall;

    // Records the name and calling thread of each call, then runs onCall if one is set.
    void kitChanged(const KitRecord& record) override
    {
        names.push_back(record.name);
        threads.push_back(std::this_thread::get_id());
        if (onCall)
            onCall();
    }
};

TEST_F(KitLibrary, ListenersHearEveryRequestOnTheRequestingThreadAndMayLeaveDuringIt)
{
    auto manager = makeManager();
    RecordingListener staying, leaving;
    // Removes itself from inside its own callback, during the manager's notification.
    leaving.onCall = [&] { manager->removeListener(&leaving); };

    manager->addListener(&staying);
    manager->addListener(&staying); // registered once
    manager->addListener(nullptr);  // ignored
    manager->addListener(&leaving);

    // A record outside the library is still announced.
    std::thread requester([&] { manager->loadKit({"P", "Unknown", "/nowhere/Unknown.xml"}); });
    const auto requesterId = requester.get_id();
    requester.join();
    manager->loadKit({"P", "Second", "/nowhere/Second.xml"});

    // staying hears each request once despite being added twice; leaving hears only the request
    // during which it removed itself.
    EXPECT_EQ(staying.names, (std::vector<juce::String>{"Unknown", "Second"}));
    // The first call ran on the thread that made the request, not on the test thread.
    EXPECT_EQ(staying.threads.front(), requesterId);
    EXPECT_EQ(leaving.names, (std::vector<juce::String>{"Unknown"}));
    // staying is declared after the manager and destroyed first, so it is removed while it still
    // exists.
    manager->removeListener(&staying);
}
} // namespace
