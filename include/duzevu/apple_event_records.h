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

#endif
