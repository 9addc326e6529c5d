#pragma once

#include "runtime/lists/listbase.h"
#include "runtime/events/message_tag.h"

namespace patchrt {

// Kit files come from users, so the per-slot values of a kit list are brought into a range a
// voice can use before they are stored: a value that is not a number becomes the neutral 0, and
// every other value is clamped to its field's range (an infinity to the nearer end). Gains
// are dB offsets, pans -1 .. 1, pitches semitone offsets; groups are checked where they are
// read, so only their non-numbers go.
struct KitValueRange {
    double low;
    double high;
};

// The range of the kit list with message tag `tag`; false for any other inport.
bool kitValueRangeOf(MessageTag tag, KitValueRange& range);

// `target` becomes `source` with every value brought into `range`.
void storeBoundedKitList(list& target, const list& source, const KitValueRange& range);

} // namespace patchrt
