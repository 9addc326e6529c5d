/*
 * Checks the list helpers of the patch runtime by what they produce. It covers the fixed-size list
 * makers and their capacities, the quicksort that reorders a companion list in step with its keys,
 * the front splice that takes at most three values, the biquad coefficient maker, and the grouping
 * of twenty-eight data references into one group. Each test builds its inputs locally, calls one
 * helper and compares the result through contents or contentsOf, so the tests share no state.
 */
#include "patch/sound/biquad_coefficients.h"
#include "patch/main/list_helpers.h"
#include "patch/sound/sample_multi_buffer.h"
#include "tests/support/list_contents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using patchrt::intlist;
using patchrt::list;
using tromvelix::test::contents;
using tromvelix::test::contentsOf;

// Table-driven check of each maker's contents and reported capacity. The expected capacities rise
// in steps: one or two items expect 8, eight or nine expect 16, and twenty-eight expect 32.
TEST(ListHelpers, LiteralsHaveTheirContentAndCapacity)
{
    const std::int64_t notes[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    struct Case {
        const char* name;
        list made;
        std::vector<double> content;
        std::uint64_t capacity;
    };
    // makeList2(11) expects a second value of 1 that is not an argument. makeList9(48000, 2)
    // expects its two arguments at positions 2 and 8 and fixed values elsewhere. makeList28
    // expects the 28 integers converted to doubles.
    const Case cases[] = {
        {"makeList1", patchrt::makeList1(2.5), {2.5}, 8},
        {"makeList2", patchrt::makeList2(11), {11, 1}, 8},
        {"zeroList8", patchrt::zeroList8(), std::vector<double>(8, 0.0), 16},
        {"zeroList9", patchrt::zeroList9(), std::vector<double>(9, 0.0), 16},
        {"makeList9", patchrt::makeList9(48000, 2), {1, 1, 48000, 0, 1, 0, 0, 128, 2}, 16},
        {"makeList28", patchrt::makeList28(notes), std::vector<double>(notes, notes + 28), 32},
    };
    for (const Case& c : cases) {
        // Streaming the case name labels which maker failed.
        EXPECT_EQ(contents(c.made), c.content) << c.name;
        EXPECT_EQ(c.made.capacity, c.capacity) << c.name;
    }
}

// The companion starts as 0..n-1, so after the sort it records where each key came from. For
// example, keys {3, 1, 2} sort to {1, 2, 3}, and the companion {1, 2, 0} says that key 1 was at
// index 1, key 2 at index 2 and key 3 at index 0.
TEST(ListHelpers, QuickSortPermutesTheCompanionAlike)
{
    struct Case {
        std::vector<std::int64_t> keys;
        std::vector<std::int64_t> sortedKeys;
        std::vector<std::int64_t> companion;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}, {1, 2, 0}},
        {{5, -1, 5, 0}, {-1, 0, 5, 5}, {1, 3, 2, 0}}, // equal keys may swap: the sort is not stable
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 2, 3}},
        {{4, 3, 2, 1}, {1, 2, 3, 4}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        intlist keys;
        intlist companion;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            keys.push(c.keys[i]);
            companion.push(static_cast<std::int64_t>(i));
        }
        // Both bounds are inclusive, so the last index is size - 1.
        patchrt::listQuickSort(keys, companion, 0, static_cast<std::int64_t>(c.keys.size()) - 1);
        EXPECT_EQ(contentsOf(keys), c.sortedKeys);
        EXPECT_EQ(contentsOf(companion), c.companion);
    }
}

// With all 54 keys equal, the companion must come out as 0..53 unchanged. A range whose upper
// bound is below its lower bound must leave the empty lists untouched.
TEST(ListHelpers, QuickSortOfEqualKeysKeepsTheCompanionOrderAndAnEmptyRangeChangesNothing)
{
    intlist keys;
    intlist companion;
    std::vector<std::int64_t> order;
    for (std::int64_t i = 0; i < 54; ++i) {
        keys.push(0);
        companion.push(i);
        order.push_back(i);
    }
    patchrt::listQuickSort(keys, companion, 0, 53);
    EXPECT_EQ(contentsOf(companion), order);

    intlist emptyKeys;
    intlist emptyCompanion;
    // An upper bound of -1 is what size - 1 gives for an empty list.
    patchrt::listQuickSort(emptyKeys, emptyCompanion, 0, -1);
    EXPECT_EQ(emptyKeys.length, 0u);
    EXPECT_EQ(emptyCompanion.length, 0u);
}

// spliceFront removes at most the first three values from the list and returns them. A shorter
// list is taken whole, and an empty one yields two empty lists.
TEST(ListHelpers, SpliceFrontTakesUpToThreeValues)
{
    struct Case {
        std::vector<double> before, taken, left;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, {1, 2, 3}, {4, 5}},
        {{1, 2, 3}, {1, 2, 3}, {}},
        {{7}, {7}, {}},
        {{}, {}, {}},
        {{9, 8, 7, 6, 5, 4, 3}, {9, 8, 7}, {6, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        list l;
        for (double v : c.before)
            l.push(v);
        // l is changed in place; taken holds what was removed.
        const list taken = patchrt::spliceFront(l);
        EXPECT_EQ(contents(taken), c.taken);
        EXPECT_EQ(contents(l), c.left);
    }
}

TEST(ListHelpers, BiquadCoefficientsKeepTheirOrder)
{
    // The five arguments are distinct and mixed in sign, so a swap of any two fields would fail
    // the comparison.
    const patchrt::BiquadCoefficients c = patchrt::makeBiquadCoefficients(0.5, -1, 0.25, 2, -0.125);
    EXPECT_EQ(c, (patchrt::BiquadCoefficients{0.5, -1, 0.25, 2, -0.125}));
}

TEST(ListHelpers, SampleMultiBufferHoldsTheTwentyEightReferencesInOrder)
{
    std::vector<patchrt::DataRef> refs;
    // The reserve keeps emplace_back from reallocating, which would leave the pointers stored in
    // earlier iterations dangling.
    refs.reserve(28);
    patchrt::DataRef* pointers[28];
    for (int i = 0; i < 28; ++i) {
        refs.emplace_back(("slot" + std::to_string(i)).c_str(), false, nullptr, "buffer");
        pointers[i] = &refs.back();
    }
    // A fresh group is expected to start at current 0 and index 0, with the first pointer as its
    // current reference.
    const patchrt::DataRefGroup group = patchrt::makeSampleMultiBuffer(pointers);
    EXPECT_EQ(group.getCount(), 28u);
    EXPECT_EQ(group.getCurrent(), 0u);
    EXPECT_EQ(group.getIndex(), 0);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(group.getRefs()[i], pointers[i]) << i;
    EXPECT_EQ(group.getCurrentRef(), pointers[0]);
}

} // namespace
