/*
 * Implements the out-of-line parts of MessageEvent and EventVariant. These are the three
 * MessageEvent constructors, move operations that mark their source as moved-out, and the
 * variant's generic time and target accessors. The accessors visit the storage: each record except
 * the empty one has a time, and hasTarget excludes the six records without a target field. Reading
 * from a variant holding nothing throws BadVariantAccess, while setTarget on it does nothing.
 */
#include "runtime/events/event_variant.h"

#include <type_traits>
#include <utility>

#include "runtime/events/bad_variant_access.h"

namespace patchrt {

MessageEvent::MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, number value, EventTarget* target)
    : tag(tag),
      objectId(objectId),
      time(time),
      kind(Number),
      numValue(value),
      target(target)
{
}

MessageEvent::MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, EventTarget* target)
    : tag(tag),
      objectId(objectId),
      time(time),
      kind(Bang),
      target(target)
{
}

// A null payload still yields a shared empty list, so a list event built here never carries a null
// list.
MessageEvent::MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, std::unique_ptr<list> payload,
                           EventTarget* target)
    : tag(tag),
      objectId(objectId),
      time(time),
      kind(List),
      listValue(payload ? std::shared_ptr<list>(std::move(payload)) : std::make_shared<list>()),
      target(target)
{
}

// Copies the scalars, takes the list, and sets the source's kind to Moved so the source is no
// longer delivered as a number, list or bang.
MessageEvent::MessageEvent(MessageEvent&& other) noexcept
    : tag(other.tag),
      objectId(other.objectId),
      time(other.time),
      kind(std::exchange(other.kind, Moved)),
      numValue(other.numValue),
      listValue(std::move(other.listValue)),
      target(other.target)
{
}

MessageEvent& MessageEvent::operator=(MessageEvent&& other) noexcept
{
    // Self-move is skipped, so the list is never moved onto itself.
    if (this != &other) {
        tag = other.tag;
        objectId = other.objectId;
        time = other.time;
        kind = std::exchange(other.kind, Moved);
        numValue = other.numValue;
        listValue = std::move(other.listValue);
        target = other.target;
    }
    return *this;
}

EventVariant::EventVariant(EventVariant&& other) noexcept : storage_(std::move(other.storage_))
{
    // A defaulted variant move would leave a moved-from record behind; reset makes the source hold
    // nothing, index -1.
    other.reset();
}

EventVariant& EventVariant::operator=(EventVariant&& other) noexcept
{
    if (this != &other) {
        storage_ = std::move(other.storage_);
        other.reset();
    }
    return *this;
}

void EventVariant::throwBadAccess()
{
    throw BadVariantAccess();
}

namespace {

// True for every record with a target field; the six records named here have none.
template <typename R>
constexpr bool hasTarget =
    !std::is_same_v<R, PresetEvent> && !std::is_same_v<R, TempoEvent> && !std::is_same_v<R, TransportEvent> &&
    !std::is_same_v<R, BeatTimeEvent> && !std::is_same_v<R, TimeSignatureEvent> && !std::is_same_v<R, StartupEvent>;

} // namespace

std::int32_t EventVariant::getType() const
{
    if (holdsNothing())
        throwBadAccess();
    // The type equals index(): a held MidiEvent sits at storage index 4 and gives 3.
    return index();
}

MillisecondTime EventVariant::getTime() const
{
    return std::visit(
        [](const auto& record) -> MillisecondTime {
            using R = std::decay_t<decltype(record)>;
            // The empty record has no time field and reports 0; setTime ignores it the same way.
            if constexpr (std::is_same_v<R, NothingHeld>)
                throwBadAccess();
            else if constexpr (std::is_same_v<R, EmptyEvent>)
                return 0;
            else
                return record.time;
        },
        storage_);
}

void EventVariant::setTime(MillisecondTime time)
{
    std::visit(
        [time](auto& record) {
            using R = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<R, NothingHeld>)
                throwBadAccess();
            else if constexpr (!std::is_same_v<R, EmptyEvent>)
                record.time = time;
        },
        storage_);
}

EventTarget* EventVariant::getTarget() const
{
    return std::visit(
        [](const auto& record) -> EventTarget* {
            using R = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<R, NothingHeld>)
                throwBadAccess();
            else if constexpr (hasTarget<R>)
                return record.target;
            else
                return nullptr;
        },
        storage_);
}

void EventVariant::setTarget(EventTarget* target)
{
    std::visit(
        [target](auto& record) {
            using R = std::decay_t<decltype(record)>;
            // Unlike getTarget, this never throws: a variant holding nothing and the targetless
            // records ignore the call.
            if constexpr (!std::is_same_v<R, NothingHeld> && hasTarget<R>)
                record.target = target;
        },
        storage_);
}

} // namespace patchrt
