#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>

#include "runtime/data/data_ref.h"
#include "runtime/lists/listbase.h"
#include "runtime/lists/string.h"
#include "runtime/core/types.h"

namespace patchrt {

class PatcherInterface;
class PatcherState;
class ValueHolder;

// The tree of named values in which a patch writes and from which it
// restores its state. Keys are NUL-terminated strings.
class PatcherStateInterface {
public:
    virtual ~PatcherStateInterface() = default;

    // Read-only lookups: a missing key raises std::out_of_range
    // ("invalid unordered_map<K, T> key"), an entry of another kind
    // BadVariantAccess ("bad_variant_access").
    virtual PatcherStateInterface& getSubState(const char* key) const = 0;
    // Creating lookup: a missing key is created, an entry that is not a
    // sub-state is replaced by a new empty one.
    virtual PatcherStateInterface& getSubState(const char* key) = 0;
    virtual PatcherStateInterface& getSubStateAt(const char* key, Index index) const = 0;
    virtual PatcherStateInterface& getSubStateAt(const char* key, Index index) = 0;

    virtual bool isEmpty() const = 0;

    // Insert only: an existing key keeps its value and the given one is
    // discarded.
    virtual void add(const char* key, const char* value) = 0;
    virtual void addScalarD(const char* key, std::uint64_t value) = 0;
    virtual void add(const char* key, DataRefGroup&& value) = 0;
    virtual void add(const char* key, DataRef&& value) = 0;
    virtual void add(const char* key, const list& value) = 0;
    virtual void addScalarC(const char* key, std::uint64_t value) = 0;
    virtual void add(const char* key, std::unique_ptr<PatcherInterface> value) = 0;
    virtual void add(const char* key, bool value) = 0;
    virtual void addScalarB(const char* key, std::uint64_t value) = 0;
    virtual void addScalarA(const char* key, std::uint64_t value) = 0;
    virtual void add(const char* key, number value) = 0;

    // Getters create a missing key as an empty entry and then require their
    // kind: a missing key or another kind raises BadVariantAccess.
    virtual number getNumber(const char* key) = 0;
    virtual std::uint64_t getScalarA(const char* key) = 0;
    virtual std::uint64_t getScalarB(const char* key) = 0;
    virtual bool getBool(const char* key) = 0;
    virtual std::unique_ptr<PatcherInterface> takePatcher(const char* key) = 0;
    virtual std::uint64_t getScalarC(const char* key) = 0;
    virtual list getList(const char* key) = 0;
    virtual DataRef& getDataRef(const char* key) = 0;
    virtual DataRefGroup& getDataRefGroup(const char* key) = 0;
    virtual std::uint64_t getScalarD(const char* key) = 0;
    virtual const char* getString(const char* key) = 0;

    // Whether the key exists; never creates it.
    virtual bool containsValue(const char* key) const = 0;
};

using PatcherStatePtr = std::shared_ptr<PatcherState>;
using SubStateList = std::unordered_map<std::uint64_t, std::shared_ptr<ValueHolder>>;

// One value of a patcher state; keeps the kind of the last value placed in
// it. The kind numbers are fixed; see `Kind`.
class ValueHolder {
public:
    enum Kind : std::int32_t {
        Empty = 0,
        Number = 1,
        ScalarA = 2,
        ScalarB = 3,
        Bool = 4,
        Patcher = 5,
        SubState = 6,
        ScalarC = 7,
        SubStateList = 8,
        List = 9,
        DataRefKind = 10,
        DataRefGroupKind = 11,
        ScalarD = 12,
        StringKind = 13,
    };

    struct Nothing {};

    using Storage = std::variant<Nothing,                                // 0
                                 number,                                 // 1
                                 std::uint64_t,                          // 2
                                 std::uint64_t,                          // 3
                                 bool,                                   // 4
                                 std::unique_ptr<PatcherInterface>,      // 5
                                 PatcherStatePtr,                        // 6
                                 std::uint64_t,                          // 7
                                 std::shared_ptr<patchrt::SubStateList>, // 8
                                 list,                                   // 9
                                 DataRef,                                // 10
                                 DataRefGroup,                           // 11
                                 std::uint64_t,                          // 12
                                 String>;                                // 13

    ValueHolder();
    ValueHolder(ValueHolder&& other) noexcept;
    ValueHolder& operator=(ValueHolder&& other) noexcept;
    ValueHolder(const ValueHolder&) = delete;
    ValueHolder& operator=(const ValueHolder&) = delete;
    ~ValueHolder();

    Kind getKind() const { return static_cast<Kind>(storage_.index()); }

    // Places a value of kind K, destroying whatever was held.
    template <std::size_t K, typename V>
    void set(V&& value)
    {
        storage_.template emplace<K>(std::forward<V>(value));
    }

    // The value of kind K; BadVariantAccess for another kind.
    template <std::size_t K>
    auto& get()
    {
        if (storage_.index() != K)
            throwBadAccess();
        return *std::get_if<K>(&storage_);
    }
    template <std::size_t K>
    const auto& get() const
    {
        if (storage_.index() != K)
            throwBadAccess();
        return *std::get_if<K>(&storage_);
    }

private:
    [[noreturn]] static void throwBadAccess();
    Storage storage_;
};

class PatcherState : public PatcherStateInterface {
public:
    PatcherState();
    ~PatcherState() override;
    PatcherState(const PatcherState&) = delete;
    PatcherState& operator=(const PatcherState&) = delete;

    PatcherStateInterface& getSubState(const char* key) const override;
    PatcherStateInterface& getSubState(const char* key) override;
    PatcherStateInterface& getSubStateAt(const char* key, Index index) const override;
    PatcherStateInterface& getSubStateAt(const char* key, Index index) override;

    bool isEmpty() const override;

    void add(const char* key, const char* value) override;
    void addScalarD(const char* key, std::uint64_t value) override;
    void add(const char* key, DataRefGroup&& value) override;
    void add(const char* key, DataRef&& value) override;
    void add(const char* key, const list& value) override;
    void addScalarC(const char* key, std::uint64_t value) override;
    void add(const char* key, std::unique_ptr<PatcherInterface> value) override;
    void add(const char* key, bool value) override;
    void addScalarB(const char* key, std::uint64_t value) override;
    void addScalarA(const char* key, std::uint64_t value) override;
    void add(const char* key, number value) override;

    number getNumber(const char* key) override;
    std::uint64_t getScalarA(const char* key) override;
    std::uint64_t getScalarB(const char* key) override;
    bool getBool(const char* key) override;
    std::unique_ptr<PatcherInterface> takePatcher(const char* key) override;
    std::uint64_t getScalarC(const char* key) override;
    list getList(const char* key) override;
    DataRef& getDataRef(const char* key) override;
    DataRefGroup& getDataRefGroup(const char* key) override;
    std::uint64_t getScalarD(const char* key) override;
    const char* getString(const char* key) override;

    bool containsValue(const char* key) const override;

    // Number of entries (for inspection; nothing iterates a state).
    std::size_t size() const { return map_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const String& key) const;
    };
    struct KeyEqual {
        bool operator()(const String& a, const String& b) const;
    };
    using Map = std::unordered_map<String, ValueHolder, KeyHash, KeyEqual>;

    ValueHolder& holderFor(const char* key);
    const ValueHolder& existingHolder(const char* key) const;
    // Inserts `value` under `key` unless the key exists; returns whether it did.
    template <std::size_t K, typename V>
    bool insertOnly(const char* key, V&& value);

    Map map_;
};

// A state that stores nothing: setters do nothing, sub-state accessors
// return the dummy itself, number getters 0, the string getter "" and the
// other accessors its own empty members.
class PatcherStateDummy : public PatcherStateInterface {
public:
    PatcherStateDummy();
    ~PatcherStateDummy() override;

    PatcherStateInterface& getSubState(const char* key) const override;
    PatcherStateInterface& getSubState(const char* key) override;
    PatcherStateInterface& getSubStateAt(const char* key, Index index) const override;
    PatcherStateInterface& getSubStateAt(const char* key, Index index) override;

    bool isEmpty() const override { return true; }

    void add(const char*, const char*) override {}
    void addScalarD(const char*, std::uint64_t) override {}
    void add(const char*, DataRefGroup&&) override {}
    void add(const char*, DataRef&&) override {}
    void add(const char*, const list&) override {}
    void addScalarC(const char*, std::uint64_t) override {}
    void add(const char*, std::unique_ptr<PatcherInterface> value) override;
    void add(const char*, bool) override {}
    void addScalarB(const char*, std::uint64_t) override {}
    void addScalarA(const char*, std::uint64_t) override {}
    void add(const char*, number) override {}

    number getNumber(const char*) override { return 0; }
    std::uint64_t getScalarA(const char*) override { return 0; }
    std::uint64_t getScalarB(const char*) override { return 0; }
    bool getBool(const char*) override { return false; }
    std::unique_ptr<PatcherInterface> takePatcher(const char* key) override;
    std::uint64_t getScalarC(const char*) override { return 0; }
    list getList(const char*) override { return emptyList_; }
    DataRef& getDataRef(const char*) override { return emptyRef_; }
    DataRefGroup& getDataRefGroup(const char*) override { return emptyGroup_; }
    std::uint64_t getScalarD(const char*) override { return 0; }
    const char* getString(const char*) override { return ""; }

    bool containsValue(const char*) const override { return false; }

private:
    list emptyList_;
    DataRef emptyRef_;
    DataRefGroup emptyGroup_;
};

} // namespace patchrt
