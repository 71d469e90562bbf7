// Finding a property of an object by name. A class is searched once for each name, whether or not it has the property.

#pragma once

#include <optional>

#include "duzevu/objects.h"
#include "text/string.h"
#include "text/string_map.h"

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

namespace property_lookup {

// What each class has been asked, by name: the property, or none.
using Answers = StringMap<std::optional<PropertyInfo>>;

// A plug-in tends to ask about one class many times in a row.
[[gnu::visibility("hidden")]] extern RuntimeClass* gLastClass;
[[gnu::visibility("hidden")]] extern Answers* gLastAnswers;

// The answers for the object's class, which then is the last one.
Answers& AnswersFor(RuntimeClass* objectClass);
// Searches the last class for a name it was never asked.
std::optional<PropertyInfo>& Answer(const char* name);

}  // namespace property_lookup

// The first visible property of that name; null for none and for Nil. It holds until the class is destroyed. Inline,
// since plug-ins read properties this way in their loops.
inline const PropertyInfo* FindPluginProperty(RuntimeObject* object, const char* name) {
  using namespace property_lookup;
  if (!object || !name) return nullptr;
  Answers& answers = object->classPtr == gLastClass ? *gLastAnswers : AnswersFor(object->classPtr);
  std::optional<PropertyInfo>* known = answers.GetEntry(name);
  if (!known) [[unlikely]]
    known = &Answer(name);
  return *known ? &**known : nullptr;
}

}  // namespace duzevu
