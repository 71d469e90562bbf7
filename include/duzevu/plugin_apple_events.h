// AppleEvent objects and their descriptors, for plug-ins. A descriptor that a call fills is the plug-in's: it hands it
// back to AEDescriptorDispose.

#ifndef DUZEVU_PLUGIN_APPLE_EVENTS_H
#define DUZEVU_PLUGIN_APPLE_EVENTS_H

#include "duzevu/apple_events.h"

// The object's own descriptor, borrowed; null for Nil.
DUZEVU_API AEDesc* ZADAAccessAppleEvent(AppleEventObject* event);
// The reply of the last successful Send, borrowed; null before one, and for Nil.
DUZEVU_API AEDesc* ZADAAccessAppleEventReply(AppleEventObject* event);

// ---- Reading a descriptor ----

// The number of bytes of plain data; 0 for a list, record or event.
DUZEVU_API int32_t AEDescriptorSize(const AEDesc* desc);
// Copies at most `size` bytes of the data, and returns how many it copied.
DUZEVU_API int32_t AEDescriptorBytes(const AEDesc* desc, void* buffer, int32_t size);
// The items of a list or record; 0 for anything else.
DUZEVU_API int32_t AEDescriptorCount(const AEDesc* desc);
// A copy of the item, from 1, and its keyword (0 in a list). The keyword may be null.
DUZEVU_API int32_t AEDescriptorItem(const AEDesc* desc, int32_t index, uint32_t* keyword, AEDesc* item);
// A copy of the parameter of an event, or of a record's key.
DUZEVU_API int32_t AEDescriptorParameter(const AEDesc* desc, uint32_t keyword, AEDesc* value);
// A copy of an event's attribute, such as 'evcl', 'evid' or 'addr'.
DUZEVU_API int32_t AEDescriptorAttribute(const AEDesc* desc, uint32_t keyword, AEDesc* value);
// A copy as the type: among numbers, text, codes, records and file references. '****' takes any.
DUZEVU_API int32_t AEDescriptorCoerce(const AEDesc* desc, uint32_t type, AEDesc* result);
// Frees what a call gave, and leaves an empty 'null' descriptor.
DUZEVU_API void AEDescriptorDispose(AEDesc* desc);

#endif
