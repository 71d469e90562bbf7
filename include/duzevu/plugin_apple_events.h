// AppleEvent objects, for plug-ins; apple_event_records.h has the calls that read their descriptors.

#ifndef DUZEVU_PLUGIN_APPLE_EVENTS_H
#define DUZEVU_PLUGIN_APPLE_EVENTS_H

#include "duzevu/apple_events.h"

// The object's own descriptor, borrowed; null for Nil.
DUZEVU_API AEDesc* ZADAAccessAppleEvent(AppleEventObject* event);
// The reply of the last successful Send, borrowed; null before one, and for Nil.
DUZEVU_API AEDesc* ZADAAccessAppleEventReply(AppleEventObject* event);

#endif
