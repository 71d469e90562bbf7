// The descriptor record through which programs and plug-ins hold Apple events, lists, records and their values.

#ifndef DUZEVU_APPLE_EVENT_RECORDS_H
#define DUZEVU_APPLE_EVENT_RECORDS_H

#include "duzevu/api.h"

DUZEVU_OPAQUE(AEDescriptorData);

// A four-character type and the library's data for it. All zeros, like a null handle, is the empty 'null' descriptor.
// The type is a copy of the data's, for reading; only the library's calls change either.
typedef struct AEDesc {
  uint32_t descriptorType;
  AEDescriptorData* dataHandle;
} AEDesc;

// The statuses of descriptor calls.
enum {
  kAEParameterError = -50,
  kAENoMemory = -108,
  kAEProcessNotFound = -600,
  kAECoercionFailed = -1700,
  kAEDescriptorNotFound = -1701,
  kAEWrongDataType = -1703,
  kAENotADescriptor = -1704,
  kAENotAnEvent = -1707,
  kAEEventNotHandled = -1708,
  kAEIllegalIndex = -1719,
  kAEURLWithoutData = -4960,
};

// A handler of Apple events sent to this process. What it leaves in the reply goes back to the sender.
typedef int32_t (*AEEventHandler)(const AEDesc* event, AEDesc* reply, intptr_t reference);

// ---- Reading a descriptor. One that a call fills is the caller's, to hand back to AEDescriptorDispose. ----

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
