/*
 * Tests DataRef and DataRefGroup. A DataRef is a named reference to a block of bytes, either bound
 * to outside memory or allocated through the platform interface. A DataRefGroup is an owned array
 * of reference pointers with one selected entry. Every test runs with a CountingPlatform installed
 * through ScopedPlatform. TearDown then requires that no platform block is still live and that
 * nothing foreign was freed, so each test must release all the memory it causes to be allocated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

#include "runtime/data/data_ref.h"
#include "tests/support/counting_platform.h"

namespace {

using patchrt::DataRef;
using patchrt::DataRefGroup;
using patchrt::DataType;
using tromvelix::test::CountingPlatform;
using tromvelix::test::ScopedPlatform;

class DataRefTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(platform.liveBlocks(), 0u) << "leaked platform memory";
        EXPECT_TRUE(platform.foreignFrees.empty()) << "freed memory the platform never gave out";
    }

    CountingPlatform platform;
    // Declared after platform, so it is built once the platform exists and, with members destroyed
    // in reverse order, removed before the platform is destroyed.
    ScopedPlatform scope{platform};
};

TEST_F(DataRefTest, ConstructionCopiesNameAndTagAndIgnoresFile)
{
    char name[] = "looper";
    const DataRef ref(name, true, "some/file", "data");
    // The name was copied at construction, so changing the caller's array afterwards does not
    // show.
    name[0] = 'X';
    EXPECT_STREQ(ref.getName(), "looper");
    EXPECT_STREQ(ref.getTag(), "data");
    // The file argument is dropped, so getFile is null.
    EXPECT_EQ(ref.getFile(), nullptr);
    EXPECT_TRUE(ref.isInternal());
    EXPECT_EQ(ref.getIndex(), -1);
    EXPECT_EQ(ref.getType().type, DataType::Untyped);
    EXPECT_EQ(ref.getData(), nullptr);
    EXPECT_EQ(ref.getSizeInBytes(), 0u);
    EXPECT_FALSE(ref.isSelfAllocated());
    EXPECT_FALSE(ref.isZeroFillPending());

    const DataRef untagged("TRIG_01L", false);
    EXPECT_EQ(untagged.getTag(), nullptr);
    EXPECT_FALSE(untagged.isInternal());
}

TEST_F(DataRefTest, RequestedSizesFollowTheSizingRules)
{
    DataRef ref("looper", true, nullptr, "data");

    // With no size requested, applying leaves the data null and allocates nothing.
    ref.applyRequestedSize(); // no request: nothing
    EXPECT_EQ(ref.getData(), nullptr);

    ref.setRequestedSizeInBytes(800);
    ref.applyRequestedSize();
    char* const first = ref.getData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ref.getSizeInBytes(), 800u);
    EXPECT_TRUE(ref.isSelfAllocated());
    // A fresh block is zeroed and flagged as zero-fill pending.
    EXPECT_TRUE(ref.isZeroFillPending()) << "fresh memory";
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(first[i], 0);
    std::memset(first, 0x11, 800);

    // Shrinking from 800 to 400 keeps the same block and changes only the recorded size.
    ref.setRequestedSizeInBytes(400);
    ref.applyRequestedSize();
    EXPECT_EQ(ref.getData(), first) << "shrinking keeps the memory";
    EXPECT_EQ(ref.getSizeInBytes(), 400u);

    ref.setZeroFillPending(true);
    ref.setRequestedSizeInBytes(1600);
    // Growing to 1600 allocates a new block and frees the old one. The 400 live bytes (0x11) are
    // copied over and the rest is zeroed. The pending flag set just before is cleared, because the
    // contents were carried over rather than freshly zeroed.
    ref.applyRequestedSize();
    char* const second = ref.getData();
    EXPECT_NE(second, first);
    EXPECT_FALSE(platform.isLive(first));
    EXPECT_EQ(ref.getSizeInBytes(), 1600u);
    EXPECT_FALSE(ref.isZeroFillPending()) << "carried over, not fresh";
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(second[i], 0x11) << i;
    for (int i = 400; i < 1600; ++i)
        ASSERT_EQ(second[i], 0) << i;
}

TEST_F(DataRefTest, ExternalDataIsNeverFreedByTheReference)
{
    auto external = std::make_unique<char[]>(64);
    auto other = std::make_unique<char[]>(32);
    {
        DataRef ref("TRIG_01L", false, nullptr, "buffer");
        ref.setData(external.get(), 64);
        EXPECT_FALSE(ref.isSelfAllocated());
        // Switching from one external buffer to another frees nothing.
        ref.setData(other.get(), 32); // replacing external data frees nothing
        EXPECT_EQ(ref.getData(), other.get());

        // A size request replaces external data with a zeroed block of its own.
        ref.setRequestedSizeInBytes(16);
        ref.applyRequestedSize();
        EXPECT_NE(ref.getData(), other.get());
        EXPECT_TRUE(ref.isSelfAllocated());
        EXPECT_TRUE(ref.isZeroFillPending());

        // Binding again frees the self-allocated block.
        char* const own = ref.getData();
        ref.setData(external.get(), 64);
        EXPECT_FALSE(platform.isLive(own));
        EXPECT_EQ(ref.getSizeInBytes(), 64u);
    }
    // Destroyed while holding external data: the own block went at binding,
    // then only name and tag; the external buffers were never handed to free.
    EXPECT_EQ(platform.frees, 3u);
}

TEST_F(DataRefTest, MoveConstructionEmptiesTheSource)
{
    DataRef source("looper", true, nullptr, "data");
    source.setIndex(3);
    source.setRequestedSizeInBytes(64);
    source.applyRequestedSize();
    source.setTouched(true);
    source.setType({DataType::Float64AudioBuffer, 1, 48000});
    ASSERT_TRUE(source.isZeroFillPending());
    char* const data = source.getData();

    DataRef moved(std::move(source));
    EXPECT_STREQ(moved.getName(), "looper");
    EXPECT_STREQ(moved.getTag(), "data");
    EXPECT_EQ(moved.getData(), data);
    EXPECT_EQ(moved.getSizeInBytes(), 64u);
    EXPECT_EQ(moved.getRequestedSizeInBytes(), 64u);
    EXPECT_TRUE(moved.isSelfAllocated());
    EXPECT_TRUE(moved.isTouched());
    EXPECT_TRUE(moved.isInternal());
    EXPECT_EQ(moved.getIndex(), 3);
    EXPECT_EQ(moved.getType().type, DataType::Float64AudioBuffer);
    // The zero-fill flag does not travel with a move. The source loses its name, tag, data, sizes
    // and index (back to -1) but keeps its type.
    EXPECT_FALSE(moved.isZeroFillPending()) << "not carried over";

    EXPECT_EQ(source.getName(), nullptr);
    EXPECT_EQ(source.getTag(), nullptr);
    EXPECT_EQ(source.getData(), nullptr);
    EXPECT_EQ(source.getSizeInBytes(), 0u);
    EXPECT_EQ(source.getRequestedSizeInBytes(), 0u);
    EXPECT_FALSE(source.isSelfAllocated());
    EXPECT_EQ(source.getIndex(), -1);
    EXPECT_EQ(source.getType().type, DataType::Float64AudioBuffer) << "the type stays";
}

TEST_F(DataRefTest, MoveAssignmentReleasesWhatTheTargetHeld)
{
    DataRef target("old", true, nullptr, "data");
    target.setRequestedSizeInBytes(128);
    target.applyRequestedSize();
    char* const oldData = target.getData();
    // The flags are set the opposite way on target and source, to show that move assignment leaves
    // the target's own flag as it was.
    target.setZeroFillPending(true);

    DataRef source("new", false);
    source.setRequestedSizeInBytes(32);
    source.applyRequestedSize();
    source.setZeroFillPending(false);

    target = std::move(source);
    EXPECT_FALSE(platform.isLive(oldData)) << "the target's own memory is freed";
    EXPECT_STREQ(target.getName(), "new");
    EXPECT_EQ(target.getTag(), nullptr);
    EXPECT_EQ(target.getSizeInBytes(), 32u);
    EXPECT_TRUE(target.isZeroFillPending()) << "a move-assigned reference keeps its own flag";
    EXPECT_EQ(source.getData(), nullptr);

    DataRef& alias = target;
    // Moving a reference onto itself leaves its name and data in place.
    target = std::move(alias);
    EXPECT_STREQ(target.getName(), "new");
    EXPECT_EQ(target.getSizeInBytes(), 32u);
}

TEST_F(DataRefTest, GroupsOwnTheirPointerArrayButNotTheReferences)
{
    DataRef a("a", false);
    DataRef b("b", false);
    // The pointer array comes from the platform because the group frees it, as the check after the
    // scope shows.
    auto* refs = static_cast<DataRef**>(patchrt::platformInterface->malloc(2 * sizeof(DataRef*)));
    refs[0] = &a;
    refs[1] = &b;
    {
        DataRefGroup group(refs, 2);
        EXPECT_EQ(group.getCurrentRef(), &a);
        EXPECT_EQ(group.getIndex(), -1);
        const struct {
            std::int64_t index;
            bool taken;
            DataRef* selected;
        } selections[] = {{1, true, &b}, {2, false, &b}, {-1, false, &b}, {0, true, &a}};
        for (const auto& s : selections) {
            EXPECT_EQ(group.select(s.index), s.taken) << s.index;
            EXPECT_EQ(group.getCurrentRef(), s.selected) << s.index;
        }
        // The moved-from group has null refs, so the array is freed exactly once.
        DataRefGroup moved(std::move(group));
        EXPECT_EQ(group.getRefs(), nullptr);
        EXPECT_EQ(moved.getCount(), 2u);
    }
    EXPECT_FALSE(platform.isLive(refs));
    // The group freed only its array; the references it pointed to are still alive.
    EXPECT_STREQ(a.getName(), "a");
    EXPECT_EQ(DataRefGroup().getCurrentRef(), nullptr);
}

} // namespace
