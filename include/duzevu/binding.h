// The binders, which connect a source and a destination through the data-binding interfaces. An object that lacks the
// interface is passed over in silence.

#ifndef DUZEVU_BINDING_H
#define DUZEVU_BINDING_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(BinderObject);

// Move the binder from its old source's data receivers to the new source's. It keeps no source alive.
DUZEVU_API void stringBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject* dest);
DUZEVU_API void enablingBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject* dest);
// Forgets the source.
DUZEVU_API void BinderFinalizer(BinderObject* self);
// Their DataChanged, which has no control to update in this edition.
DUZEVU_API void stringBinderReload(BinderObject* self);
DUZEVU_API void enablingBinderReload(BinderObject* self);

// Makes the destination one of the source's action receivers.
DUZEVU_API void actionBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject* dest);
// Hands the source to the destination's BindList.
DUZEVU_API void listBinderBind(BinderObject* self, RuntimeObject* source, RuntimeObject* dest);

#endif
