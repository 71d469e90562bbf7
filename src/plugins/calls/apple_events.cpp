// The plug-in calls about AppleEvent objects.

#include "apple_events/apple_event_object.h"
#include "duzevu/plugin_apple_events.h"

using namespace duzevu;

AEDesc* ZADAAccessAppleEvent(AppleEventObject* event) { return event ? &event->descriptor : nullptr; }

AEDesc* ZADAAccessAppleEventReply(AppleEventObject* event) { return event ? event->replyPtr : nullptr; }
