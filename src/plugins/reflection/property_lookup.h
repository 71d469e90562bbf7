// Finding a property of an object by name. A class is searched once for each name, whether or not it has the property.

#pragma once

#include "duzevu/objects.h"
#include "text/string.h"

namespace duzevu {

// How a property's values travel. Color and Currency are the integers that hold them, and so is an enumeration.
enum class ValueKind : uint8_t {
  kInt8,
  kUInt8,
  kInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kInt64,
  kUInt64,
  kSingle,
  kDouble,
  kBoolean,
  kOSType,
  kString,
  kPtr,
  kCString,
  kWString,
  kPString,
  kCFStringRef,
  kObject,
  kUnreachable,  // arrays, structures, and the types whose codes have no name
};

struct PropertyInfo {
  ValueKind kind;
  string typeName;
  RuntimeCode getter;
  RuntimeCode setter;
  intptr_t parameter;
};

// The first visible property of that name; null for none and for Nil. It holds until the class is destroyed.
const PropertyInfo* FindPluginProperty(RuntimeObject* object, const char* name);

}  // namespace duzevu
