/*
 * Routes the patch's message traffic: it describes the inports and outports, turns tags back into
 * names, and handles number, list and bang messages addressed to the patch. Numbers and lists sent
 * to a kit or MIDI note inport are stored in that inport's list, valin and format drive the number
 * boxes, listin fills a message box and echoes it on listout, and bangs clear the looper or fire
 * the startup list. After its own handling every message is also handed to each subpatcher, with
 * the original time.
 */
#include "patch/main/mainpatch.h"

#include "patch/sound/kit_list_bounds.h"
#include "patch/subpatchers/subpatchers.h"

#include "runtime/events/message_tag.h"
#include "runtime/core/platform_interface.h"

#include <cmath>

namespace patchrt {

namespace {

// Indexed by MessageIndex: getMessageInfo returns entry index for 0 to 10, outports first, then
// inports.
const MessageInfo kMessages[11] = {
    {"Fader Looper", MessageIOTypeOutport},      {"Trig", MessageIOTypeOutport},
    {"Right Trig Points", MessageIOTypeOutport}, {"Left Trig Points", MessageIOTypeOutport},
    {"GroupRms", MessageIOTypeOutport},          {"Refresh Trig Points", MessageIOTypeInport},
    {"midiNotes", MessageIOTypeInport},          {"Kit Groups", MessageIOTypeInport},
    {"Kit Gains", MessageIOTypeInport},          {"Kit Pans", MessageIOTypeInport},
    {"Kit Pitches", MessageIOTypeInport},
};

// Returned for any index outside the table, so the caller gets a valid pointer either way.
const MessageInfo kNoMessage{"", MessageIOTypeUndefined};

struct Name {
    MessageTag tag;
    const char* name;
};

// Pairs a name with its hash at compile time, so resolveTag compares tags without hashing at run
// time.
constexpr Name name(const char* text)
{
    return {messageTagHash(text), text};
}

// Every name the main patcher itself answers for.
constexpr Name kNames[] = {
    name("Fader Looper"),
    name("Trig"),
    name("Right Trig Points"),
    name("Left Trig Points"),
    name("GroupRms"),
    name("Refresh Trig Points"),
    name("midiNotes"),
    name("Kit Groups"),
    name("Kit Gains"),
    name("Kit Pans"),
    name("Kit Pitches"),
    name("number_obj-209"),
    name("number_obj-210"),
    name("number_obj-211"),
    name("number_obj-212"),
    name("number_obj-370"),
    name("message_obj-198"),
    name("message_obj-64"),
    name("message_obj-50"),
    name("button_obj-161"),
    name("meter_obj-222"),
    name("meter_obj-283"),
    name("meter_obj-292"),
    name("meter_obj-296"),
    name("meter_obj-301"),
    name("meter_obj-305"),
    name("meter_obj-309"),
    name("meter_obj-315"),
    name("meter_obj-333"),
    name("scope_obj-1"),
    name("scope_obj-218"),
    name("scope_obj-223"),
    name("scope_obj-374"),
    name("loadmess_obj-15"),
    name("setup"),
    name("valin"),
    name("valout"),
    name("format"),
    name("listin"),
    name("listout"),
    name("bangin"),
    name("bangout"),
    name("startupbang"),
    name("peak"),
    name("monitor"),
};

constexpr MessageTag kRefreshTrigPoints = messageTagHash("Refresh Trig Points");
constexpr MessageTag kMidiNotes = messageTagHash("midiNotes");
constexpr MessageTag kKitGroups = messageTagHash("Kit Groups");
constexpr MessageTag kKitGains = messageTagHash("Kit Gains");
constexpr MessageTag kKitPans = messageTagHash("Kit Pans");
constexpr MessageTag kKitPitches = messageTagHash("Kit Pitches");
constexpr MessageTag kValin = messageTagHash("valin");
constexpr MessageTag kFormat = messageTagHash("format");
constexpr MessageTag kListin = messageTagHash("listin");
constexpr MessageTag kListout = messageTagHash("listout");
constexpr MessageTag kBangin = messageTagHash("bangin");
constexpr MessageTag kBangout = messageTagHash("bangout");
constexpr MessageTag kStartupbang = messageTagHash("startupbang");
constexpr MessageTag kLooperClearButton = messageTagHash("button_obj-161");
constexpr MessageTag kStartupList = messageTagHash("loadmess_obj-15");

// In NumberBox order.
constexpr MessageTag kNumberBoxIds[mainpatch::kNumberBoxCount] = {
    messageTagHash("number_obj-209"), messageTagHash("number_obj-210"), messageTagHash("number_obj-211"),
    messageTagHash("number_obj-212"), messageTagHash("number_obj-370"),
};

// In the same order as messageBoxLists, so the index messageBoxOf finds addresses that list.
constexpr MessageTag kMessageBoxIds[mainpatch::kMessageBoxCount] = {
    messageTagHash("message_obj-198"),
    messageTagHash("message_obj-64"),
    messageTagHash("message_obj-50"),
};

list oneItemList(number value)
{
    list l;
    l.push(value);
    return l;
}

} // namespace

const MessageInfo* mainpatch::getMessageInfo(MessageIndex index)
{
    if (index < 0 || index >= 11)
        return &kNoMessage;
    return &kMessages[index];
}

// Tag 0 resolves to an empty name; otherwise the patch's own names are searched first, then each
// subpatcher in turn up to the first null slot, and the first non-empty answer wins.
ConstCharPointer mainpatch::resolveTag(MessageTag tag)
{
    if (tag == 0)
        return "";
    for (const Name& n : kNames)
        if (n.tag == tag)
            return n.name;
    for (SubpatcherFrame* sub : _subpatchers) {
        if (!sub)
            break;
        if (ConstCharPointer found = sub->resolveTag(tag); found && *found)
            return found;
    }
    return "";
}

// Maps an inport tag to the list that stores it; nullptr means the tag names no inport here, which
// lets the dispatchers fall through to listin.
list* mainpatch::inportList(MessageTag tag)
{
    switch (tag) {
    case kMidiNotes:
        return &midiNotes;
    case kKitGroups:
        return &kitGroups;
    case kKitGains:
        return &kitGains;
    case kKitPans:
        return &kitPans;
    case kKitPitches:
        return &kitPitches;
    default:
        return nullptr;
    }
}

// A tag with a kit value range is stored through storeBoundedKitList; any other inport takes the
// payload unchanged.
void mainpatch::storeInportList(MessageTag tag, list& inport, const list& payload)
{
    KitValueRange range;
    if (kitValueRangeOf(tag, range))
        storeBoundedKitList(inport, payload, range);
    else
        inport = payload;
}

int mainpatch::numberBoxOf(MessageTag objectId) const
{
    for (int b = 0; b < kNumberBoxCount; ++b)
        if (kNumberBoxIds[b] == objectId)
            return b;
    return -1;
}

int mainpatch::messageBoxOf(MessageTag objectId) const
{
    for (int b = 0; b < kMessageBoxCount; ++b)
        if (kMessageBoxIds[b] == objectId)
            return b;
    return -1;
}

void mainpatch::numberBoxInput(NumberBox box, number value)
{
    // Format 6 keeps the value as it is; any other format shows whole numbers.
    const number shown = numberBoxFormats[box] == 6 ? value : std::trunc(value);
    // The box keeps the shown value and passes that same value on, so with format 0 an input of
    // 2.7 or -2.7 reaches the looper as 2 or -2.
    numberBoxValues[box] = shown;
    numberBoxPassesOn(box, shown);
}

void mainpatch::processNumMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, number payload)
{
    setCurrentTime(time);
    if (tag == kRefreshTrigPoints) {
        refreshTrigPoints();
    } else if (tag == kValin) {
        if (const int box = numberBoxOf(objectId); box >= 0)
            numberBoxInput(static_cast<NumberBox>(box), payload);
    } else if (tag == kFormat) {
        if (const int box = numberBoxOf(objectId); box >= 0) {
            // Clamped to 0 .. 6 and truncated: 7.9 becomes 6, 3.7 becomes 3, -2 becomes 0.
            number format = payload > 0 ? payload : 0; // NaN lands on 0
            if (format > 6)
                format = 6;
            numberBoxFormats[box] = std::trunc(format);
        }
    } else if (list* inport = inportList(tag)) {
        // A single number sent to a list inport is stored as a one-item list and goes through the
        // same range handling as a list.
        storeInportList(tag, *inport, oneItemList(payload));
    } else if (tag == kListin) {
        if (const int box = messageBoxOf(objectId); box >= 0) {
            messageBoxLists[box] = oneItemList(payload);
            // The echo goes out with the box's object id and carries the stored copy.
            getEngine()->sendListMessage(kListout, objectId, messageBoxLists[box], _currentTime);
        }
    }
    // Every subpatcher sees every message, whether or not the main patch acted on it.
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processNumMessage(tag, objectId, time, payload);
}

void mainpatch::processListMessage(MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload)
{
    setCurrentTime(time);
    if (tag == kRefreshTrigPoints) {
        refreshTrigPoints();
    } else if (list* inport = inportList(tag)) {
        storeInportList(tag, *inport, payload);
    } else if (tag == kListin) {
        if (const int box = messageBoxOf(objectId); box >= 0) {
            messageBoxLists[box] = payload;
            getEngine()->sendListMessage(kListout, objectId, messageBoxLists[box], _currentTime);
        }
    }
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processListMessage(tag, objectId, time, payload);
}

void mainpatch::processBangMessage(MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    setCurrentTime(time);
    if (tag == kRefreshTrigPoints) {
        refreshTrigPoints();
    } else if (tag == kBangin && objectId == kLooperClearButton) {
        getEngine()->sendBangMessage(kBangout, kLooperClearButton, _currentTime);
        clearLooper();
    } else if (tag == kStartupbang && objectId == kStartupList) {
        fireStartupList();
    }
    for (SubpatcherFrame* sub : _subpatchers)
        sub->processBangMessage(tag, objectId, time);
}

void mainpatch::clearLooper()
{
    // The whole buffer is zeroed when data is present; the reference is marked touched even when
    // it holds none.
    DataRef& ref = *dataRefs[kLooperRef];
    if (ref.getData() != nullptr)
        platformInterface->memset(ref.getData(), 0, ref.getSizeInBytes());
    ref.setTouched(true);
}

} // namespace patchrt
