#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "runtime/lists/listbase.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/types.h"

namespace patchrt {

class EventTarget;
class EngineLink;
class PatcherState;
class ParameterEventInterface;

// A target of null means the installed patch. Targets, senders and sources
// are never owned by an event.

struct EmptyEvent {
    EventTarget* target = nullptr;
};

struct ClockEvent {
    ClockIndex clockIndex = 0;
    MillisecondTime time = 0;
    ParameterValue value = 0;
    bool hasValue = false;
    EventTarget* target = nullptr;
};

struct DataRefEvent {
    enum Kind : std::int32_t { Updated = 1 };

    DataRefIndex index = 0;
    MillisecondTime time = 0;
    std::int32_t kind = Updated;
    EventTarget* target = nullptr;
};

struct MidiEvent {
    MillisecondTime time = 0;
    MidiPort port = 0;
    std::int64_t length = 0; // 1 to 3
    MidiData data[3] = {0, 0, 0};
    EventTarget* target = nullptr;
};

struct OutletEvent {
    MillisecondTime time = 0;
    EngineLink* sender = nullptr;
    OutletIndex index = 0;
    ParameterValue value = 0;
    EventTarget* target = nullptr;
};

struct ParameterEvent {
    ParameterIndex index = -1;
    MillisecondTime time = 0;
    ParameterValue value = 0;
    ParameterEventInterface* source = nullptr;
    EventTarget* target = nullptr;
};

// Has no producer and no reader; it only holds its place in the variant.
struct ReservedEvent {
    MillisecondTime time = 0;
    std::int64_t first = 0;
    std::int64_t second = 0;
    EventTarget* target = nullptr;
};

// A number, list or bang message. A list is shared between copies of the
// event and goes with the last of them; its array is freed through the
// platform interface by the list itself.
class MessageEvent {
public:
    enum Kind : std::int32_t { Moved = -1, Number = 0, List = 1, Bang = 2 };

    MessageEvent() = default;
    // A number message.
    MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, number value,
                 EventTarget* target = nullptr);
    // A bang message.
    MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, EventTarget* target = nullptr);
    // A list message: takes over `payload` (null gives a list without items).
    MessageEvent(MessageTag tag, MessageTag objectId, MillisecondTime time, std::unique_ptr<list> payload,
                 EventTarget* target = nullptr);

    MessageEvent(const MessageEvent& other) = default;
    MessageEvent& operator=(const MessageEvent& other) = default;
    // Moving out leaves kind -1 and no list behind.
    MessageEvent(MessageEvent&& other) noexcept;
    MessageEvent& operator=(MessageEvent&& other) noexcept;

    MessageTag getTag() const { return tag; }
    MessageTag getObjectId() const { return objectId; }
    MillisecondTime getTime() const { return time; }
    std::int32_t getKind() const { return kind; }
    number getNumValue() const { return numValue; }
    // The shared list of a list message, or null.
    const std::shared_ptr<list>& getListValue() const { return listValue; }
    EventTarget* getTarget() const { return target; }

    MessageTag tag = 0;
    MessageTag objectId = 0;
    MillisecondTime time = 0;
    std::int32_t kind = Number;
    number numValue = 0;
    std::shared_ptr<list> listValue;
    EventTarget* target = nullptr;
};

using PresetCallback = std::function<void(std::shared_ptr<PatcherState>)>;

struct PresetEvent {
    enum Kind : std::int32_t { Set = 0, Touched = 1, Get = 2, SettingBegin = 3, SettingEnd = 4 };

    PresetEvent() = default;
    PresetEvent(MillisecondTime time, std::int32_t kind, std::shared_ptr<PatcherState> state = nullptr,
                PresetCallback callback = nullptr)
        : time(time),
          kind(kind),
          state(std::move(state)),
          callback(std::move(callback))
    {
    }

    MillisecondTime time = 0;
    std::int32_t kind = Set;
    std::shared_ptr<PatcherState> state;
    PresetCallback callback;
};

struct TempoEvent {
    MillisecondTime time = 0;
    Tempo tempo = 0;
};

struct TransportEvent {
    MillisecondTime time = 0;
    TransportState state = 0; // 1 running, 0 stopped
};

struct BeatTimeEvent {
    MillisecondTime time = 0;
    BeatTime beatTime = 0; // quarter notes
};

struct TimeSignatureEvent {
    MillisecondTime time = 0;
    TimeSignatureValue numerator = 0;
    TimeSignatureValue denominator = 0;
};

struct StartupEvent {
    enum Phase : std::int32_t { Begin = 0, End = 1 };

    MillisecondTime time = 0;
    std::int32_t phase = Begin;
};

// The runtime's tagged union of events: exactly one of the fourteen records,
// identified by its index 0-13, or nothing (index -1) after the event was
// moved out or reset.
class EventVariant {
public:
    enum Type : std::int32_t {
        TypeNothing = -1,
        TypeEmpty = 0,
        TypeClock = 1,
        TypeDataRef = 2,
        TypeMidi = 3,
        TypeOutlet = 4,
        TypeParameter = 5,
        TypeReserved = 6,
        TypeMessage = 7,
        TypePreset = 8,
        TypeTempo = 9,
        TypeTransport = 10,
        TypeBeatTime = 11,
        TypeTimeSignature = 12,
        TypeStartup = 13,
    };

    EventVariant() = default;
    EventVariant(const EmptyEvent& e) : storage_(e) {}
    EventVariant(const ClockEvent& e) : storage_(e) {}
    EventVariant(const DataRefEvent& e) : storage_(e) {}
    EventVariant(const MidiEvent& e) : storage_(e) {}
    EventVariant(const OutletEvent& e) : storage_(e) {}
    EventVariant(const ParameterEvent& e) : storage_(e) {}
    EventVariant(const ReservedEvent& e) : storage_(e) {}
    EventVariant(MessageEvent e) : storage_(std::move(e)) {}
    EventVariant(PresetEvent e) : storage_(std::move(e)) {}
    EventVariant(const TempoEvent& e) : storage_(e) {}
    EventVariant(const TransportEvent& e) : storage_(e) {}
    EventVariant(const BeatTimeEvent& e) : storage_(e) {}
    EventVariant(const TimeSignatureEvent& e) : storage_(e) {}
    EventVariant(const StartupEvent& e) : storage_(e) {}

    EventVariant(const EventVariant& other) = default;
    EventVariant& operator=(const EventVariant& other) = default;
    // Moving out leaves the source holding nothing.
    EventVariant(EventVariant&& other) noexcept;
    EventVariant& operator=(EventVariant&& other) noexcept;
    ~EventVariant() = default;

    // The held record's index, or -1 when nothing is held.
    std::int32_t index() const { return static_cast<std::int32_t>(storage_.index()) - 1; }
    bool holdsNothing() const { return storage_.index() == 0; }

    // BadVariantAccess when nothing is held.
    std::int32_t getType() const;
    MillisecondTime getTime() const;
    void setTime(MillisecondTime time);
    EventTarget* getTarget() const;
    void setTarget(EventTarget* target);

    void reset() { storage_.template emplace<0>(); }

    // The held record of type R, or null.
    template <typename R>
    R* getIf()
    {
        return std::get_if<R>(&storage_);
    }
    template <typename R>
    const R* getIf() const
    {
        return std::get_if<R>(&storage_);
    }

    // The held record of type R; BadVariantAccess for any other.
    template <typename R>
    R& get()
    {
        if (R* record = getIf<R>())
            return *record;
        throwBadAccess();
    }
    template <typename R>
    const R& get() const
    {
        if (const R* record = getIf<R>())
            return *record;
        throwBadAccess();
    }

private:
    struct NothingHeld {};
    [[noreturn]] static void throwBadAccess();

    std::variant<NothingHeld, EmptyEvent, ClockEvent, DataRefEvent, MidiEvent, OutletEvent, ParameterEvent,
                 ReservedEvent, MessageEvent, PresetEvent, TempoEvent, TransportEvent, BeatTimeEvent,
                 TimeSignatureEvent, StartupEvent>
        storage_;
};

} // namespace patchrt
