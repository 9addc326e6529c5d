/*
 * Tests where the product's data folders are placed under the per-user and machine-wide base
 * folders, and when they are created. It also covers how the getters behave when a base is a file
 * or is missing. The fixture redirects both shell folders into a fresh temporary tree through
 * overrideShellFoldersForTests, and clears that override before deleting the tree. Each test
 * therefore starts with empty bases.
 */
#include "platform/shell_folders.h"
#include "processor/data_folders.h"

#include <gtest/gtest.h>

namespace {
// Both base folders point into a fresh temporary folder for the length of a test.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createTempFile only names an unused path, so the folder itself is made on the next line.
        root = juce::File::createTempFile("data-folders");
        ASSERT_TRUE(root.createDirectory());
        user = root.getChildFile("user");
        common = root.getChildFile("common");
        ASSERT_TRUE(user.createDirectory());
        ASSERT_TRUE(common.createDirectory());
        overrideShellFoldersForTests(user, common);
    }

    void TearDown() override
    {
        // Overrides are cleared first, so no later getter still points into the deleted tree.
        clearShellFolderOverridesForTests();
        root.deleteRecursively();
    }

    juce::File root, user, common;
};

TEST_F(DataFoldersTest, EachFolderLandsUnderItsOwnBaseAndIsCreatedOnFirstUse)
{
    struct Case {
        const char* what;
        juce::File (*get)();
        bool perUser;
        const char* leaf; // nullptr for the data folder itself
    };
    // Each data folder case precedes its preset folder case. That way each existence check runs
    // while its own folder is still absent.
    const Case cases[] = {
        {"user data folder", getUserDataFolder, true, nullptr},
        {"machine data folder", getMachineDataFolder, false, nullptr},
        {"user presets folder", getUserPresetsFolder, true, "User Presets"},
        {"factory presets folder", getFactoryPresetsFolder, false, "Factory Presets"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto expected = (c.perUser ? user : common).getChildFile("Glorvantide").getChildFile("Tromvelix");
        if (c.leaf != nullptr)
            expected = expected.getChildFile(c.leaf);

        // The folder must be absent before the first call and a directory after it, so the getter
        // itself creates it.
        EXPECT_FALSE(expected.exists());
        EXPECT_EQ(c.get(), expected);
        EXPECT_TRUE(expected.isDirectory());
        EXPECT_EQ(c.get(), expected); // asking again finds the same folder
    }

    // Presets never land under the other base.
    EXPECT_FALSE(common.getChildFile("Glorvantide/Tromvelix/User Presets").exists());
    EXPECT_FALSE(user.getChildFile("Glorvantide/Tromvelix/Factory Presets").exists());
}

TEST_F(DataFoldersTest, KitLibraryIsNeverCreated)
{
    // These calls create the common Glorvantide/Tromvelix folder. The checks below then show
    // getKitsFolder returns the Kits path without creating it, even though its parent exists.
    getMachineDataFolder();
    getFactoryPresetsFolder();

    const auto kits = getKitsFolder();
    EXPECT_EQ(kits, common.getChildFile("Glorvantide").getChildFile("Tromvelix").getChildFile("Kits"));
    EXPECT_TRUE(listKitsFolder().isEmpty());
    EXPECT_FALSE(kits.exists());
}

TEST_F(DataFoldersTest, KitListingHoldsOnlyTheFoldersDirectlyInsideTheLibrary)
{
    const auto kits = common.getChildFile("Glorvantide/Tromvelix/Kits");
    ASSERT_TRUE(kits.getChildFile("Morrowcast/Nested").createDirectory());
    ASSERT_TRUE(kits.getChildFile("Other Provider").createDirectory());
    ASSERT_TRUE(kits.getChildFile("stray.xml").create());

    auto listed = listKitsFolder();
    // Sorted because the listing order is not fixed. The nested folder and the stray file must
    // both be left out.
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], kits.getChildFile("Morrowcast"));
    EXPECT_EQ(listed[1], kits.getChildFile("Other Provider"));
}

TEST_F(DataFoldersTest, UnwritableBasesYieldFoldersThatHoldNothing)
{
    // A file where the base folder should be: nobody, not even an administrator, can create
    // folders below it.
    const auto blockedUser = root.getChildFile("blocked-user");
    const auto blockedCommon = root.getChildFile("blocked-common");
    ASSERT_TRUE(blockedUser.create());
    ASSERT_TRUE(blockedCommon.create());
    // Both bases are now plain files, so no folder can be made below them.
    overrideShellFoldersForTests(blockedUser, blockedCommon);

    for (auto* get :
         {getUserDataFolder, getMachineDataFolder, getUserPresetsFolder, getFactoryPresetsFolder, getKitsFolder}) {
        const auto folder = get();
        EXPECT_FALSE(folder.isDirectory()) << folder.getFullPathName();
        // An empty recursive search shows nothing was created below the blocked base.
        EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());
    }
    EXPECT_TRUE(listKitsFolder().isEmpty());
    EXPECT_TRUE(blockedUser.existsAsFile());
    EXPECT_TRUE(blockedCommon.existsAsFile());
}

TEST_F(DataFoldersTest, MissingBasesCreateNothingAnywhere)
{
    // With no base folder the paths would otherwise be relative to the working directory (or the
    // root of the file system) and the folders would appear there.
    overrideShellFoldersForTests(juce::File(), juce::File());
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    // With the working directory at root, any relative path a getter built would land inside root
    // and be caught below.
    ASSERT_TRUE(root.setAsCurrentWorkingDirectory());

    for (auto* get :
         {getUserDataFolder, getMachineDataFolder, getUserPresetsFolder, getFactoryPresetsFolder, getKitsFolder})
        EXPECT_EQ(get(), juce::File());
    EXPECT_TRUE(listKitsFolder().isEmpty());

    auto fileSystemRoot = root;
    // Climbs until a folder is its own parent, which is the file-system root.
    while (fileSystemRoot.getParentDirectory() != fileSystemRoot)
        fileSystemRoot = fileSystemRoot.getParentDirectory();
    for (const auto& place : {root, fileSystemRoot})
        for (auto* name : {"Glorvantide", "Tromvelix", "User Presets", "Factory Presets"})
            EXPECT_FALSE(place.getChildFile(name).exists()) << place.getChildFile(name).getFullPathName();
    // Puts back the working directory the test started in.
    workingDirectory.setAsCurrentWorkingDirectory();
}
} // namespace
