// ObjectCursor: a list that its own NextObject event fills, only as far as it is read.

#ifndef DUZEVU_OBJECT_CURSOR_H
#define DUZEVU_OBJECT_CURSOR_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(ObjectCursorObject);

// Make the empty list, and release it with the objects it holds.
DUZEVU_API void objectCursorConstructor(ObjectCursorObject* self);
DUZEVU_API void objectCursorDestructor(ObjectCursorObject* self);
// One more object from the event. Once that has given Nil, it is not raised again.
DUZEVU_API RuntimeObject* objectCursorNextObject(ObjectCursorObject* self);
// The index starts at 1; Nil outside the list.
DUZEVU_API RuntimeObject* objectCursorGetItem(ObjectCursorObject* self, int32_t index);
// Reads the list to its end.
DUZEVU_API int32_t objectCursorCountGetter(ObjectCursorObject* self);

#endif
