// The ResourceFork class. It reports no errors: what is missing or fails gives 0, False or the empty string. A type is
// a text of four characters, an ID has 16 bits, and an index counts from 0.

#ifndef DUZEVU_RESOURCE_FORKS_H
#define DUZEVU_RESOURCE_FORKS_H

#include "duzevu/api.h"

DUZEVU_OPAQUE(ResourceForkObject);

// The reference number of the application's own "Resources.rsrc", or 0.
DUZEVU_API int16_t gApplResFile;

// A new object over all open resource files. It cannot add or remove resources.
DUZEVU_API ResourceForkObject* appResourceForkGetter(void);

// Both save the changes and close the file. The application's own file is never closed.
DUZEVU_API void resourceForkClose(ResourceForkObject* fork);
DUZEVU_API void ResourceForkDestructor(ResourceForkObject* fork);

// The types that the fork holds, and the resources of one type, by index.
DUZEVU_API int32_t resourceForkTypeCount(ResourceForkObject* fork);
// Four zero bytes past the last type.
DUZEVU_API stringStorage* resourceForkResourceType(ResourceForkObject* fork, int32_t index);
DUZEVU_API int32_t resourceForkResourceCount(ResourceForkObject* fork, stringStorage* type);
DUZEVU_API int32_t resourceForkResourceID(ResourceForkObject* fork, stringStorage* type, int32_t index);
DUZEVU_API stringStorage* resourceForkResourceName(ResourceForkObject* fork, stringStorage* type, int32_t index);

// A resource's bytes, untagged.
DUZEVU_API stringStorage* resourceForkGetResource(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API stringStorage* resourceForkGetNamedResource(ResourceForkObject* fork, stringStorage* type,
                                                       stringStorage* name);
// Replaces the resource of that type and ID, even a protected one.
DUZEVU_API void resourceForkAddResource(ResourceForkObject* fork, stringStorage* data, stringStorage* type, int32_t id,
                                        stringStorage* name);
DUZEVU_API void resourceForkRemoveResource(ResourceForkObject* fork, stringStorage* type, int32_t id);

// A token for the resource, good until it is released or its file closes. Releasing any other value does nothing.
DUZEVU_API int32_t resourceForkGetHandle(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkReleaseHandle(ResourceForkObject* fork, int32_t handle);

// A resource's attributes.
DUZEVU_API uint8_t resourceForkGetLocked(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkSetLocked(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on);
DUZEVU_API uint8_t resourceForkGetProtected(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkSetProtected(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on);
DUZEVU_API uint8_t resourceForkGetPreload(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkSetPreload(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on);
DUZEVU_API uint8_t resourceForkGetPurgeable(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkSetPurgeable(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on);
DUZEVU_API uint8_t resourceForkGetSysHeap(ResourceForkObject* fork, stringStorage* type, int32_t id);
DUZEVU_API void resourceForkSetSysHeap(ResourceForkObject* fork, stringStorage* type, int32_t id, uint8_t on);

// A console program has no pictures, sounds, icons or cursors among its resources: these ignore their arguments, do
// nothing and give Nil.
DUZEVU_API void resourceForkAddPicture(void);
DUZEVU_API RuntimeObject* resourceForkGetPicture(void);
DUZEVU_API RuntimeObject* resourceForkGetNamedPicture(void);
DUZEVU_API RuntimeObject* resourceForkGetSound(void);
DUZEVU_API RuntimeObject* resourceForkGetCicn(void);
DUZEVU_API RuntimeObject* resourceForkGetIcl(void);
DUZEVU_API RuntimeObject* resourceForkGetIcs(void);
DUZEVU_API RuntimeObject* resourceForkGetCursor(void);

#endif
