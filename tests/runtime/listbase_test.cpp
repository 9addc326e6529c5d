/*
 * Checks the growth, copying, access and memory rules of patchrt's list and listbase. makeList
 * builds lists whose element i holds i + 1, so each check can tell original elements from filled
 * or overwritten ones. Tests that count memory run under a CountingPlatform installed by
 * ScopedPlatform. It tracks every block allocated and freed, including frees of blocks it never
 * handed out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/lists/listbase.h"
#include "tests/support/counting_platform.h"

namespace {

using patchrt::list;
using patchrt::listbase;
using tromvelix::test::CountingPlatform;
using tromvelix::test::ScopedPlatform;

list makeList(std::uint64_t n)
{
    list l;
    for (std::uint64_t i = 0; i < n; ++i)
        l.push(static_cast<double>(i + 1));
    return l;
}

struct CapacityCase {
    std::uint64_t elements;
    std::uint64_t capacity;
};

TEST(ListCapacity, PushesGrowInStepsOfEight)
{
    // Pushing grows capacity to the next multiple of 8 only when full: 9 pushes need 16, 28 pushes
    // need 32.
    const CapacityCase cases[] = {{1, 8}, {7, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}, {28, 32}};
    for (const auto& c : cases) {
        list l = makeList(c.elements);
        EXPECT_EQ(l.length, c.elements);
        EXPECT_EQ(l.capacity, c.capacity) << c.elements << " pushes";
        for (std::uint64_t i = 0; i < c.elements; ++i)
            EXPECT_EQ(l[i], static_cast<double>(i + 1));
    }
}

TEST(ListCapacity, CopiesTakeTheSmallestStepAboveTheirLength)
{
    // A copy sizes for its length alone: 8 elements need 16, not 8.
    const CapacityCase cases[] = {{0, 0}, {1, 8}, {7, 8}, {8, 16}, {9, 16}, {15, 16}, {16, 24}, {28, 32}};
    // The edge of the rule is a full length: copying 16 gives 24, while an empty copy allocates
    // nothing and leaves values null.
    for (const auto& c : cases) {
        const list original = makeList(c.elements);
        const list copy(original);
        EXPECT_EQ(copy.length, c.elements);
        EXPECT_EQ(copy.capacity, c.capacity) << "copy of " << c.elements;
        if (c.elements == 0)
            EXPECT_EQ(copy.values, nullptr);
        else
            EXPECT_NE(copy.values, original.values);
        EXPECT_EQ(copy.spare, 0.0);
    }
}

TEST(ListCapacity, FillSetsAndExtendsButNeverShortens)
{
    struct FillCase {
        std::uint64_t startLength;
        double value;
        std::uint64_t count;
        std::uint64_t length;
        std::uint64_t capacity;
        std::uint64_t filled; // elements expected to equal value
    };
    // When count exceeds the capacity, the list grows to the smallest step above count, as copies
    // do: 28 gives 32, and 8 on an empty list gives 16.
    const FillCase cases[] = {
        {0, 0.0, 28, 28, 32, 28}, {3, 1.0, 0, 3, 8, 3}, // count 0 means the current length
        {5, 9.0, 2, 5, 8, 2},                           // shorter fill keeps the length
        {3, 4.0, 8, 8, 8, 8},                           // fits the capacity it has
        {0, 2.0, 8, 8, 16, 8},                          // 8 needed on an empty list: 16
        {0, 2.0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        list l = makeList(c.startLength);
        l.fill(c.value, c.count);
        EXPECT_EQ(l.length, c.length);
        EXPECT_EQ(l.capacity, c.capacity);
        for (std::uint64_t i = 0; i < l.length; ++i) {
            // Elements past the filled ones keep makeList's i + 1.
            const double expected = i < c.filled ? c.value : static_cast<double>(i + 1);
            EXPECT_EQ(l[i], expected) << "index " << i;
        }
    }
}

TEST(ListCopying, CopiesAreIndependent)
{
    CountingPlatform platform;
    {
        ScopedPlatform scope(platform);
        list original = makeList(3);
        {
            list copy(original);
            copy[0] = 42;
            copy.push(4);
            EXPECT_EQ(original[0], 1.0);
            EXPECT_EQ(original.length, 3u);
        }
        list assigned;
        assigned = original;
        assigned[1] = 7;
        EXPECT_EQ(original[1], 2.0);
        EXPECT_EQ(assigned.length, 3u);
        EXPECT_EQ(assigned.capacity, 8u);
    }
    // Every array from the copies and the assignment was freed, each through the platform that
    // allocated it.
    EXPECT_EQ(platform.liveBlocks(), 0u);
    EXPECT_TRUE(platform.foreignFrees.empty());
}

TEST(ListCopying, AssignmentGrowsOnlyWhenNeededAndKeepsSpare)
{
    CountingPlatform platform;
    ScopedPlatform scope(platform);

    list target = makeList(10); // capacity 16
    // A non-zero spare shows below that assignment keeps the target's own spare.
    target.spare = 5;
    double* const array = target.values;

    target = makeList(3);
    EXPECT_EQ(target.length, 3u);
    EXPECT_EQ(target.capacity, 16u);
    EXPECT_EQ(target.values, array) << "a shorter source reuses the array";
    EXPECT_EQ(target.spare, 5.0);

    target = makeList(16);
    EXPECT_EQ(target.capacity, 16u) << "16 elements fit the 16 it has";
    EXPECT_EQ(target.values, array);

    // Assignment reuses the array while the length fits the capacity, exact fit included, unlike
    // copy construction; 17 exceeds 16 and gets a fresh array of 24.
    target = makeList(17);
    EXPECT_EQ(target.capacity, 24u);
    EXPECT_FALSE(platform.isLive(array)) << "the old array is freed";
    EXPECT_EQ(target[16], 17.0);

    const list& self = target;
    // Assigning a list to itself leaves length and contents intact.
    target = self;
    EXPECT_EQ(target.length, 17u);
    EXPECT_EQ(target[0], 1.0);
}

TEST(ListAccess, OutOfRangeReadsZeroAndWritesLandInTheSpare)
{
    list l = makeList(3);
    // Setting the spare to 99 shows that a bad read returns 0, not the spare's old value.
    l.spare = 99;
    EXPECT_EQ(l[5], 0.0);
    // The write goes to the spare, not to any element, and the length stays 3.
    l[5] = 123;
    EXPECT_EQ(l.length, 3u);
    EXPECT_EQ(l[0], 1.0);
    EXPECT_EQ(l[1], 2.0);
    EXPECT_EQ(l[2], 3.0);
    EXPECT_EQ(l[5], 0.0) << "the spare is cleared on every bad access";

    list empty;
    EXPECT_EQ(empty[0], 0.0);
    const list& constant = l;
    EXPECT_EQ(constant[3], 0.0);
    // -1 converts to the largest uint64 index, which is still out of range.
    EXPECT_EQ(constant[static_cast<std::uint64_t>(-1)], 0.0);
}

TEST(ListAccess, ShiftTakesFromTheFront)
{
    list l = makeList(3);
    EXPECT_EQ(l.shift(), 1.0);
    EXPECT_EQ(l.length, 2u);
    EXPECT_EQ(l[0], 2.0);
    EXPECT_EQ(l[1], 3.0);
    EXPECT_EQ(l.shift(), 2.0);
    EXPECT_EQ(l.shift(), 3.0);
    EXPECT_EQ(l.length, 0u);
    // Shifting an empty list returns 0 and leaves the length at 0.
    EXPECT_EQ(l.shift(), 0.0);
    EXPECT_EQ(l.length, 0u);
    EXPECT_EQ(l.capacity, 8u) << "capacity never shrinks";
}

TEST(ListMemory, EveryArrayIsFreedOnceThroughThePlatform)
{
    CountingPlatform platform;
    {
        ScopedPlatform scope(platform);
        list l;
        for (int i = 0; i < 40; ++i)
            l.push(i);
        EXPECT_EQ(l.capacity, 40u);
        EXPECT_EQ(platform.allocations, 5u); // 8, 16, 24, 32, 40: one per step
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(l[static_cast<std::uint64_t>(i)], i);
        // Moving builds the target as a copy: 40 elements get 48, and the source keeps its own
        // array, freed later with it.
        list fromTemporary(std::move(l));
        EXPECT_EQ(fromTemporary.capacity, 48u) << "taken as a copy sized for 40";
        EXPECT_NE(l.values, nullptr);
    }
    EXPECT_EQ(platform.liveBlocks(), 0u);
    EXPECT_EQ(platform.frees, platform.allocations);
    EXPECT_TRUE(platform.foreignFrees.empty());
}

TEST(ListElementTypes, IntegerListsBehaveAlike)
{
    listbase<std::int64_t> keys;
    for (std::int64_t i = 0; i < 9; ++i)
        keys.push(i * 3);
    // An int64 listbase grows by the same steps: 9 pushes give 16, and index 9, past the length,
    // reads 0.
    EXPECT_EQ(keys.capacity, 16u);
    EXPECT_EQ(keys[8], 24);
    EXPECT_EQ(keys[9], 0);
    const listbase<std::int64_t> copy(keys);
    EXPECT_EQ(copy.capacity, 16u);
    EXPECT_EQ(copy[4], 12);
}

} // namespace
