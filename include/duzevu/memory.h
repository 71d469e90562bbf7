// The library's heap, and the reserve that it gives up when memory runs out.

#ifndef DUZEVU_MEMORY_H
#define DUZEVU_MEMORY_H

#include "duzevu/api.h"

// malloc and free, for code that does not link against the C library.
DUZEVU_API void* HostAllocate(size_t size);
DUZEVU_API void HostFree(void* block);

// The reserve, null before start-up and once it is gone.
DUZEVU_API void* gLastStandBlock;
// Set once the reserve is gone.
DUZEVU_API uint8_t gLostLastStand;
// While this is set, a shortage does not cost the reserve.
DUZEVU_API uint8_t gInKnownMemoryAllocator;
// Called with the size of an allocation that failed; gives non-zero when it is worth trying again.
DUZEVU_API int32_t (*gGrowStickRD)(size_t size);

#endif
