/*
 * Stores a patcher's state as a hash map from string keys to ValueHolder entries, each a variant
 * tagged by a fixed kind number. Setters go through insertOnly, so the first value placed under a
 * key wins. Getters go through holderFor, which inserts an empty entry for an unknown key before
 * checking its kind, while read-only lookups go through existingHolder and throw on a miss.
 * Sub-states nest as shared PatcherState objects, either singly or in an index-keyed list of
 * holders.
 */
#include "runtime/engine/patcher_state.h"

#include <stdexcept>
#include <utility>

#include "runtime/events/bad_variant_access.h"
#include "runtime/events/message_tag.h"
#include "runtime/engine/patcher_interface.h"
#include "runtime/core/platform_interface.h"

namespace patchrt {

ValueHolder::ValueHolder() = default;
ValueHolder::ValueHolder(ValueHolder&& other) noexcept = default;
ValueHolder& ValueHolder::operator=(ValueHolder&& other) noexcept = default;
ValueHolder::~ValueHolder() = default;

// Kept out of line so that the header's get templates need not see the BadVariantAccess
// definition.
void ValueHolder::throwBadAccess()
{
    throw BadVariantAccess();
}

std::size_t PatcherState::KeyHash::operator()(const String& key) const
{
    return messageTagHash(key.c_str());
}

bool PatcherState::KeyEqual::operator()(const String& a, const String& b) const
{
    // Equality runs strcmp on c_str(), so two keys are equal when their text up to the first NUL
    // matches.
    return platformInterface->strcmp(a.c_str(), b.c_str()) == 0;
}

PatcherState::PatcherState()
{
    // 1.0 is also the standard default: the table rehashes once entries outnumber buckets.
    map_.max_load_factor(1.0f);
}

PatcherState::~PatcherState() = default;

ValueHolder& PatcherState::holderFor(const char* key)
{
    // An unknown key gets an Empty holder that stays, so even a getter that then throws leaves the
    // key behind: containsValue turns true, isEmpty false, and a later add for that key is
    // ignored.
    return map_.try_emplace(String(key)).first->second;
}

const ValueHolder& PatcherState::existingHolder(const char* key) const
{
    const auto it = map_.find(String(key));
    // Unlike holderFor, a miss leaves the map unchanged.
    if (it == map_.end())
        throw std::out_of_range(kMissingKeyText);
    return it->second;
}

template <std::size_t K, typename V>
bool PatcherState::insertOnly(const char* key, V&& value)
{
    // try_emplace builds a holder only for a new key; for an existing key nothing is taken from
    // value, so an rvalue argument stays intact.
    auto [it, inserted] = map_.try_emplace(String(key));
    if (inserted)
        it->second.set<K>(std::forward<V>(value));
    return inserted;
}

namespace {

PatcherStateInterface& makeSubState(ValueHolder& holder)
{
    // A SubState entry holding a null pointer gets a fresh state too; a holder of any other kind
    // loses its value.
    if (holder.getKind() != ValueHolder::SubState || !holder.get<ValueHolder::SubState>())
        holder.set<ValueHolder::SubState>(std::make_shared<PatcherState>());
    return *holder.get<ValueHolder::SubState>();
}

ValueHolder& entryAt(const SubStateList& entries, Index index)
{
    const auto it = entries.find(index);
    if (it == entries.end())
        throw std::out_of_range(kMissingKeyText);
    // The slot exists but may still be empty; the read-only form fills it.
    auto& slot = const_cast<std::shared_ptr<ValueHolder>&>(it->second);
    if (!slot)
        slot = std::make_shared<ValueHolder>();
    return *slot;
}

} // namespace

PatcherStateInterface& PatcherState::getSubState(const char* key) const
{
    // Although this method is const, it hands back a mutable sub-state, since the map holds only a
    // shared pointer to it.
    const PatcherStatePtr& state = existingHolder(key).get<ValueHolder::SubState>();
    return *state;
}

PatcherStateInterface& PatcherState::getSubState(const char* key)
{
    return makeSubState(holderFor(key));
}

PatcherStateInterface& PatcherState::getSubStateAt(const char* key, Index index) const
{
    const auto& entries = existingHolder(key).get<ValueHolder::SubStateList>();
    // Only the lookups of the key and the index are strict; a slot of another kind is turned into
    // a new sub-state even through this const form.
    return makeSubState(entryAt(*entries, index));
}

PatcherStateInterface& PatcherState::getSubStateAt(const char* key, Index index)
{
    ValueHolder& holder = holderFor(key);
    // For example, a key holding a Bool becomes a new empty list; operator[] at index 3 then
    // creates slot 3, and makeSubState puts a new sub-state in it.
    if (holder.getKind() != ValueHolder::SubStateList || !holder.get<ValueHolder::SubStateList>())
        holder.set<ValueHolder::SubStateList>(std::make_shared<SubStateList>());
    auto& slot = (*holder.get<ValueHolder::SubStateList>())[index];
    if (!slot)
        slot = std::make_shared<ValueHolder>();
    return makeSubState(*slot);
}

bool PatcherState::isEmpty() const
{
    return map_.empty();
}

void PatcherState::add(const char* key, const char* value)
{
    // Checked first so that String(value) is not built when the key already holds something.
    if (!containsValue(key))
        insertOnly<ValueHolder::StringKind>(key, String(value));
}

void PatcherState::addScalarD(const char* key, std::uint64_t value)
{
    insertOnly<ValueHolder::ScalarD>(key, value);
}

void PatcherState::add(const char* key, DataRefGroup&& value)
{
    // A discarded group still goes: it was handed over.
    DataRefGroup taken(std::move(value));
    insertOnly<ValueHolder::DataRefGroupKind>(key, std::move(taken));
}

void PatcherState::add(const char* key, DataRef&& value)
{
    // Moved out before insertion, as with the group above, so the caller's object is moved from
    // even when the key already exists.
    DataRef taken(std::move(value));
    insertOnly<ValueHolder::DataRefKind>(key, std::move(taken));
}

void PatcherState::add(const char* key, const list& value)
{
    if (!containsValue(key))
        insertOnly<ValueHolder::List>(key, value);
}

void PatcherState::addScalarC(const char* key, std::uint64_t value)
{
    insertOnly<ValueHolder::ScalarC>(key, value);
}

void PatcherState::add(const char* key, std::unique_ptr<PatcherInterface> value)
{
    // This call owns value: if the key exists, the patcher is deleted when value goes out of scope
    // here.
    insertOnly<ValueHolder::Patcher>(key, std::move(value));
}

void PatcherState::add(const char* key, bool value)
{
    insertOnly<ValueHolder::Bool>(key, value);
}

void PatcherState::addScalarB(const char* key, std::uint64_t value)
{
    insertOnly<ValueHolder::ScalarB>(key, value);
}

void PatcherState::addScalarA(const char* key, std::uint64_t value)
{
    insertOnly<ValueHolder::ScalarA>(key, value);
}

void PatcherState::add(const char* key, number value)
{
    insertOnly<ValueHolder::Number>(key, value);
}

number PatcherState::getNumber(const char* key)
{
    return holderFor(key).get<ValueHolder::Number>();
}

std::uint64_t PatcherState::getScalarA(const char* key)
{
    return holderFor(key).get<ValueHolder::ScalarA>();
}

std::uint64_t PatcherState::getScalarB(const char* key)
{
    return holderFor(key).get<ValueHolder::ScalarB>();
}

bool PatcherState::getBool(const char* key)
{
    return holderFor(key).get<ValueHolder::Bool>();
}

std::unique_ptr<PatcherInterface> PatcherState::takePatcher(const char* key)
{
    // Moves the pointer out but leaves an entry of kind Patcher, so a second take returns null
    // instead of throwing.
    return std::move(holderFor(key).get<ValueHolder::Patcher>());
}

std::uint64_t PatcherState::getScalarC(const char* key)
{
    return holderFor(key).get<ValueHolder::ScalarC>();
}

list PatcherState::getList(const char* key)
{
    return holderFor(key).get<ValueHolder::List>();
}

DataRef& PatcherState::getDataRef(const char* key)
{
    // The reference points into a map node, and unordered_map keeps element references valid
    // across rehashing, so later inserts do not invalidate it.
    return holderFor(key).get<ValueHolder::DataRefKind>();
}

DataRefGroup& PatcherState::getDataRefGroup(const char* key)
{
    return holderFor(key).get<ValueHolder::DataRefGroupKind>();
}

std::uint64_t PatcherState::getScalarD(const char* key)
{
    return holderFor(key).get<ValueHolder::ScalarD>();
}

const char* PatcherState::getString(const char* key)
{
    return holderFor(key).get<ValueHolder::StringKind>().c_str();
}

bool PatcherState::containsValue(const char* key) const
{
    return map_.find(String(key)) != map_.end();
}

PatcherStateDummy::PatcherStateDummy() : emptyRef_("", false)
{
}

PatcherStateDummy::~PatcherStateDummy() = default;

PatcherStateInterface& PatcherStateDummy::getSubState(const char*) const
{
    // Every sub-state path ends on the dummy itself, so chained lookups never fail; const_cast
    // only meets the interface's non-const return type.
    return const_cast<PatcherStateDummy&>(*this);
}

PatcherStateInterface& PatcherStateDummy::getSubState(const char*)
{
    return *this;
}

PatcherStateInterface& PatcherStateDummy::getSubStateAt(const char*, Index) const
{
    return const_cast<PatcherStateDummy&>(*this);
}

PatcherStateInterface& PatcherStateDummy::getSubStateAt(const char*, Index)
{
    return *this;
}

// The parameter owns the patcher, so it is deleted when this empty body returns.
void PatcherStateDummy::add(const char*, std::unique_ptr<PatcherInterface>)
{
}

std::unique_ptr<PatcherInterface> PatcherStateDummy::takePatcher(const char*)
{
    return nullptr;
}

} // namespace patchrt
