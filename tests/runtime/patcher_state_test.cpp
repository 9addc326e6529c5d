/*
 * Tests the keyed store that holds a patch's state. add keeps only the first value stored under a
 * key. Typed getters throw std::bad_variant_access when the entry holds another kind or nothing,
 * and a getter on an absent key still leaves an empty entry behind. Non-const sub-state lookups
 * turn a non-state entry into an empty nested state, while const lookups throw instead. Allocating
 * tests install a CountingPlatform for a scope so that, once the scope ends, they can check that
 * every block was freed through that platform.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/events/bad_variant_access.h"
#include "runtime/engine/null_patcher.h"
#include "runtime/engine/patcher_state.h"
#include "tests/support/counting_platform.h"

namespace {

using patchrt::PatcherState;
using patchrt::PatcherStateInterface;
using patchrt::ValueHolder;

// Message expected from std::out_of_range when a const sub-state lookup finds no key; it is
// compared byte for byte, so it must match the runtime's text exactly.
const char* const kMissing = "invalid unordered_map<K, T> key";
// what() text expected when a getter's entry holds a different kind or is empty.
const char* const kWrongKind = "bad_variant_access";

// Runs `call` and returns the what() of the exception it raised.
template <typename Exception>
std::string errorText(const std::function<void()>& call)
{
    // Any exception other than the requested type, or none at all, becomes a placeholder string,
    // so the caller's EXPECT_EQ fails with a readable value instead of the test aborting.
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    } catch (...) {
        return "<other exception>";
    }
    return "<no exception>";
}

// Each kind is added twice under one key; the getter returning the first value shows that the
// second add was ignored.
TEST(PatcherState, AddInsertsOnlyTheFirstValue)
{
    PatcherState state;
    EXPECT_TRUE(state.isEmpty());
    state.add("value", 1.5);
    state.add("value", 2.5);
    EXPECT_EQ(state.getNumber("value"), 1.5);

    state.add("__presetid", "patch");
    state.add("__presetid", "other");
    EXPECT_STREQ(state.getString("__presetid"), "patch");

    state.add("flag", true);
    state.add("flag", false);
    EXPECT_TRUE(state.getBool("flag"));

    // An all-ones 64-bit value checks that the scalar is stored at full width.
    state.addScalarA("a", 0xFFFFFFFFFFFFFFFFu);
    state.addScalarA("a", 1);
    EXPECT_EQ(state.getScalarA("a"), 0xFFFFFFFFFFFFFFFFu);

    // A different kind under an existing key is discarded too.
    state.add("value", "text");
    EXPECT_EQ(state.getNumber("value"), 1.5);
    // One entry per distinct key: value, __presetid, flag and a.
    EXPECT_EQ(state.size(), 4u);
}

// The platform is installed only for the inner block, so the state and everything it owns is
// destroyed before the allocation counts are checked.
TEST(PatcherState, EveryKindRoundTripsUnderItsOwnGetter)
{
    tromvelix::test::CountingPlatform platform;
    {
        tromvelix::test::ScopedPlatform scope(platform);
        PatcherState state;
        patchrt::list numbers;
        numbers.push(3);
        numbers.push(4);
        state.add("list", numbers);
        // The stored list was copied at add, so changing the caller's list must leave the stored
        // element at 3.
        numbers[0] = 99;
        patchrt::DataRef ref("looper", true, nullptr, "data");
        ref.setRequestedSizeInBytes(16);
        // Applying the requested size allocates the 16 bytes through the installed platform, which
        // makes them visible to liveBlocks.
        ref.applyRequestedSize();
        state.add("ref", std::move(ref));
        // The pointer array comes from the platform because the group is handed ownership of it;
        // an empty foreignFrees after the block shows it was freed through the same platform.
        auto* refs = static_cast<patchrt::DataRef**>(patchrt::platformInterface->malloc(sizeof(patchrt::DataRef*)));
        refs[0] = nullptr;
        state.add("group", patchrt::DataRefGroup(refs, 1));
        state.addScalarB("b", 2);
        state.addScalarC("c", 3);
        state.addScalarD("d", 4);

        const patchrt::list copy = state.getList("list");
        EXPECT_EQ(copy.length, 2u);
        EXPECT_EQ(copy[0], 3.0) << "stored as a copy";
        EXPECT_STREQ(state.getDataRef("ref").getName(), "looper");
        EXPECT_EQ(state.getDataRef("ref").getSizeInBytes(), 16u);
        // getDataRef returns the stored object by reference, so two calls yield the same address.
        EXPECT_EQ(&state.getDataRef("ref"), &state.getDataRef("ref")) << "the stored reference itself";
        EXPECT_EQ(state.getDataRefGroup("group").getCount(), 1u);
        EXPECT_EQ(state.getScalarB("b"), 2u);
        EXPECT_EQ(state.getScalarC("c"), 3u);
        EXPECT_EQ(state.getScalarD("d"), 4u);
        // Each scalar kind is distinct: an entry added with addScalarB cannot be read with
        // getScalarA.
        EXPECT_EQ(errorText<std::bad_variant_access>([&] { state.getScalarA("b"); }), kWrongKind);

        // A discarded reference or group still goes away with its memory.
        patchrt::DataRef extra("extra", true);
        extra.setRequestedSizeInBytes(8);
        extra.applyRequestedSize();
        // The key ref already exists, so this add is discarded; its 8 bytes must still be freed or
        // liveBlocks would stay above zero.
        state.add("ref", std::move(extra));
    }
    EXPECT_EQ(platform.liveBlocks(), 0u);
    EXPECT_TRUE(platform.foreignFrees.empty());
}

TEST(PatcherState, OwnedPatchesAreDeletedOrTakenOut)
{
    PatcherState state;
    state.add("patch", std::make_unique<patchrt::NullPatcher>());
    // takePatcher moves ownership of the patch out of the state.
    auto taken = state.takePatcher("patch");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getNumOutputChannels(), 2u);
    // The key remains after a take, so a second take finds an emptied holder and returns null.
    EXPECT_EQ(state.takePatcher("patch"), nullptr) << "the holder stays, empty";
    // Because the key still exists, this add is dropped and the new patch is deleted rather than
    // leaked.
    state.add("patch", std::make_unique<patchrt::NullPatcher>()); // discarded and deleted
}

// Each getter runs on a fresh state whose key k is absent; all seven must throw the wrong-kind
// error.
TEST(PatcherState, GettersCreateMissingKeysAndRequireTheirKind)
{
    struct Case {
        const char* name;
        std::function<void(PatcherState&)> get;
    };
    const Case cases[] = {
        {"getNumber", [](PatcherState& s) { s.getNumber("k"); }},
        {"getScalarA", [](PatcherState& s) { s.getScalarA("k"); }},
        {"getBool", [](PatcherState& s) { s.getBool("k"); }},
        {"getList", [](PatcherState& s) { s.getList("k"); }},
        {"getString", [](PatcherState& s) { s.getString("k"); }},
        {"getDataRef", [](PatcherState& s) { s.getDataRef("k"); }},
        {"takePatcher", [](PatcherState& s) { s.takePatcher("k"); }},
    };
    for (const auto& c : cases) {
        PatcherState state;
        EXPECT_EQ(errorText<std::bad_variant_access>([&] { c.get(state); }), kWrongKind) << c.name;
        // The failed call still inserted an empty holder under k.
        EXPECT_TRUE(state.containsValue("k")) << c.name << " leaves an empty entry";
        EXPECT_FALSE(state.isEmpty()) << c.name;
        // The entry is empty, not a number: asking again fails the same way.
        EXPECT_EQ(errorText<std::bad_variant_access>([&] { c.get(state); }), kWrongKind) << c.name;
    }

    // containsValue only looks: asking about an absent key inserts nothing.
    PatcherState state;
    EXPECT_FALSE(state.containsValue("never"));
    EXPECT_TRUE(state.isEmpty()) << "containsValue creates nothing";
}

TEST(PatcherState, SubStatesAreCreatedReplacedOrRefused)
{
    PatcherState state;
    state.add("Fader", 0.25);

    const PatcherState& readOnly = state;
    // The const overload never inserts: a key holding a number gives the wrong-kind error, and an
    // absent key gives out_of_range.
    EXPECT_EQ(errorText<std::bad_variant_access>([&] { readOnly.getSubState("Fader"); }), kWrongKind);
    EXPECT_EQ(errorText<std::out_of_range>([&] { readOnly.getSubState("missing"); }), kMissing);
    EXPECT_FALSE(state.containsValue("missing"));

    // The non-const overload discards the number 0.25 and puts an empty sub-state in its place.
    PatcherStateInterface& fader = state.getSubState("Fader");
    EXPECT_TRUE(fader.isEmpty()) << "the number was replaced by an empty sub-state";
    fader.add("value", 0.75);

    PatcherStateInterface& again = state.getSubState("Fader");
    // Repeated lookups return the same nested object, so values added through one reference are
    // seen through later ones.
    EXPECT_EQ(&again, &fader);
    EXPECT_EQ(again.getNumber("value"), 0.75);
    EXPECT_EQ(&readOnly.getSubState("Fader"), &fader);

    // A key created empty by a getter becomes a sub-state too.
    EXPECT_THROW(state.getNumber("blank"), std::bad_variant_access);
    EXPECT_TRUE(state.getSubState("blank").isEmpty());
}

TEST(PatcherState, IndexedSubStatesFollowTheSameRules)
{
    PatcherState state;
    const PatcherState& readOnly = state;
    EXPECT_EQ(errorText<std::out_of_range>([&] { readOnly.getSubStateAt("items", 0); }), kMissing);

    state.add("items", 1.0);
    EXPECT_EQ(errorText<std::bad_variant_access>([&] { readOnly.getSubStateAt("items", 0); }), kWrongKind);

    // Index 2 on a key holding a number replaces it with an indexed set of sub-states.
    PatcherStateInterface& second = state.getSubStateAt("items", 2); // replaces the number
    second.add("value", 2.0);
    EXPECT_EQ(&state.getSubStateAt("items", 2), &second);
    EXPECT_EQ(&readOnly.getSubStateAt("items", 2), &second);
    // Creating index 2 did not make index 1 visible to the const lookup; the non-const lookup on
    // the next line creates it empty.
    EXPECT_EQ(errorText<std::out_of_range>([&] { readOnly.getSubStateAt("items", 1); }), kMissing);
    EXPECT_TRUE(state.getSubStateAt("items", 1).isEmpty());
    EXPECT_EQ(state.getSubStateAt("items", 2).getNumber("value"), 2.0);
}

// The state keeps its own copy of the text, so overwriting the caller's buffer afterwards changes
// nothing stored.
TEST(PatcherState, StringsAreCopiesOfTheCallersText)
{
    PatcherState state;
    char text[] = "patch";
    state.add("__presetid", text);
    std::strcpy(text, "gone!");
    EXPECT_STREQ(state.getString("__presetid"), "patch");
}

// set changes the holder's kind to the kind of the new value; the holder's own get throws
// patchrt::BadVariantAccess on a mismatch.
TEST(ValueHolder, KeepsTheKindOfTheLastValue)
{
    ValueHolder holder;
    EXPECT_EQ(holder.getKind(), ValueHolder::Empty);
    holder.set<ValueHolder::Number>(1.0);
    EXPECT_EQ(holder.getKind(), ValueHolder::Number);
    holder.set<ValueHolder::ScalarC>(std::uint64_t{5});
    EXPECT_EQ(holder.getKind(), ValueHolder::ScalarC);
    EXPECT_EQ(holder.get<ValueHolder::ScalarC>(), 5u);
    EXPECT_THROW(holder.get<ValueHolder::ScalarA>(), patchrt::BadVariantAccess);
    holder.set<ValueHolder::StringKind>(patchrt::String("s"));
    // Pins the numeric value of the StringKind enumerator at 13.
    EXPECT_EQ(holder.getKind(), 13);
}

// Every add is dropped, including the owned patch, which takePatcher therefore never returns.
// Getters give zero or empty values, and sub-state lookups return the dummy itself, so writes
// through them are dropped too.
TEST(PatcherStateDummy, StoresNothingAndAnswersEmpty)
{
    patchrt::PatcherStateDummy dummy;
    dummy.add("value", 1.0);
    dummy.add("name", "x");
    dummy.add("patch", std::make_unique<patchrt::NullPatcher>());
    EXPECT_TRUE(dummy.isEmpty());
    EXPECT_FALSE(dummy.containsValue("value"));
    EXPECT_EQ(dummy.getNumber("value"), 0.0);
    EXPECT_EQ(dummy.getScalarA("value"), 0u);
    EXPECT_STREQ(dummy.getString("name"), "");
    EXPECT_EQ(dummy.getList("l").length, 0u);
    EXPECT_EQ(dummy.getDataRefGroup("g").getCount(), 0u);
    EXPECT_EQ(dummy.takePatcher("patch"), nullptr);
    EXPECT_EQ(&dummy.getSubState("a"), &dummy);
    EXPECT_EQ(&dummy.getSubStateAt("a", 3), &dummy);
    const patchrt::PatcherStateDummy& readOnly = dummy;
    EXPECT_EQ(&readOnly.getSubState("a"), &dummy);
}

} // namespace
