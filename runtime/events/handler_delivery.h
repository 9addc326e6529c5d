#pragma once

#include "runtime/events/event_handler.h"
#include "runtime/events/event_variant.h"

namespace patchrt {

// Hands one outgoing event to the matching slot of a handler. Empty, clock,
// data-reference, outlet and reserved events have no slot and are dropped.
void deliverToHandler(EventHandler& handler, const EventVariant& event);

} // namespace patchrt
