// The classes of services that this system lacks, which report themselves unsupported.

#pragma once

#include "core/objects/ref.h"
#include "duzevu/unsupported_classes.h"
#include "text/string.h"

namespace duzevu {

ObjectDefinition* OLEObjectClass();
ObjectDefinition* OLEParameterClass();
ObjectDefinition* RegistryItemClass();
ObjectDefinition* QTInstallStatusClass();

struct OLEObjectData : RuntimeObject {
  void* delegate;  // a COM server's link back; nothing makes one here
  uint8_t holdsValue;
  Ref<RuntimeObject> value;
};

// What a COM server would call when its object fires an event: the OLEObject's EventTriggered handler, whose result
// comes back with one reference; nil without a handler.
RuntimeObject* OLEObjectEventTriggered(OLEObjectData* owner, const string& eventName, RuntimeArray* parameters);

}  // namespace duzevu
