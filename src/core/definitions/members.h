// The members of a class definition: the rows that describe them, and the records that a definition keeps.

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/small_blocks.h"
#include "core/definitions/types.h"
#include "duzevu/objects.h"

namespace duzevu {

struct MethodImplementation {
  RuntimeCode toc = nullptr;
  const char* linkName = nullptr;  // lives for the whole run
};

// The flags lie together: start-up makes a few thousand of these.
struct Parameter {
  string name;
  const PropertyType* parameterType = nullptr;
  bool byRef = false;
  bool hasDefault = false;
  bool paramArray = false;
  int32_t defaultValue = 0;  // a number, a Boolean, a colour, or 0 for Nil
  string defaultText;        // of a String parameter
};

// A member's parameters; start-up makes a thousand such lists.
using Parameters = std::vector<Parameter, SmallBlockAllocator<Parameter>>;

// ---- Rows ----

// The flags of nearly every row.
inline constexpr uint32_t kUsualRowFlags = 0x4;

// A method or a global function.
struct PropertyMethod {
  enum : uint32_t { kExtends = 1, kAssigns = 2 };

  string name;
  const PropertyType* returnType = nullptr;
  Parameters parameters;
  MethodImplementation function;
  MethodImplementation setter;  // the assigning form: takes the parameters, then a value of the return type
  uint32_t kind = 0;            // whether it extends its first parameter and assigns its last
  uint32_t flags = kUsualRowFlags;
  uint32_t mask = 0;
};

// A property.
struct ObjectInstanceTemplate {
  string name;
  const PropertyType* type = nullptr;
  MethodImplementation getter;
  MethodImplementation setter;
  intptr_t argument = 0;
  uint32_t flags = kUsualRowFlags;
  uint32_t mask = 0;
};

struct ObjectHook;

// An event.
struct ObjectHookTemplate {
  const char* name;
  const char* parameters;
  const char* returnType;
  ObjectHook** hook;  // receives the record, for the code that raises the event
  uint32_t flags = kUsualRowFlags;
  uint32_t mask = 0;
};

// A class's own handler of an event that it inherits.
struct ObjectHookInstanceTemplate {
  string name;
  RuntimeCode handler = nullptr;
  std::array<uintptr_t, 6> extra = {};  // carried for the compiler
};

struct ObjectConstantTemplate {
  const char* name;
  int32_t value;
  uint32_t flags = kUsualRowFlags;
};

// ---- Records ----

// Member flags.
inline constexpr uint32_t kMemberProtected = 0x01, kMemberPrivate = 0x21;
inline constexpr uint32_t kMemberShownInIDE = 0x04, kMemberHasDefault = 0x10;

// What a row's flag word says to the compiler. Its four bytes fit where a method row's record leaves room.
struct MemberTraits {
  static MemberTraits FromRow(uint32_t flags) {
    uint8_t memberFlags = flags & 0x14000 ? kMemberPrivate : 0;
    return {{(flags & 0x4) != 0, (flags & 0x8) != 0, (flags & 0x804) == 0x804}, memberFlags};
  }

  std::array<bool, 3> flagBytes = {};
  uint8_t memberFlags = 0;  // of the member flags above
};

struct ObjectMethod : PropertyMethod, MemberTraits {
  string BuildPrototypeReturn() const;
  // "Extends source As String, ByRef count As Integer=1".
  string BuildPrototypeParams() const;
  // "Find%b%o<Table>s&i4"; without an owner, the signature text of a run-time method row.
  string BuildLinkName(const PropertyType* owner, bool isSetter) const;
  bool ContainsOnlyDefaultParameters() const;

  // What the two prototype functions give for a method without a return type or without parameters.
  string prototypeReturn;
  string prototypeParams;
  string linkNameOverride;
};

struct InstanceVariable : ObjectInstanceTemplate, MemberTraits {
  enum : uint32_t { kReadOnly = 0x01, kHiddenInIDE = 0x40 };  // access flags
  static constexpr int32_t kWithoutRow = 3;                   // the kind of a property that no run-time class lists

  // "Private Count As Integer".
  string BuildDeclaration() const;
  bool HasDefaultValue() const { return memberFlags & kMemberHasDefault; }
  bool IsArray() const;
  bool IsUserVariable() const { return !declaration.IsEmpty(); }
  bool IsVisibleInIDE() const;

  string declaration;  // its source text, when it has one
  uint32_t accessFlags = 0;
  int32_t propertyTableIndex_ = -1;
  int32_t kind = 0;
};

struct ObjectHook : MemberTraits {
  string name;
  string parameterText;
  string returnTypeText;
  int32_t index = 0;  // its row in an object's event table
  uint32_t mask = 0;
  Parameters parameters;
};

struct ObjectHookInstance : ObjectHookInstanceTemplate {
  int32_t index = 0;  // of the event, once the run-time class is built
};

// The console edition has no menus, so nothing makes one.
struct ObjectMenuHandler {};

struct ObjectDefinitionInterface {
  ObjectDefinition* definition;
  std::vector<RuntimeCode> slots;  // the implementation of each of its methods, after RebuildVTable
};

// The object's handler of the event, or null. Nil, a null hook and a foreign event have none.
inline RuntimeCode FindObjectCode(RuntimeObject* object, const ObjectHook* hook) {
  if (!object || !hook || !object->eventTable) return nullptr;
  return hook->index >= 0 && hook->index < object->classPtr->events.count ? object->eventTable[hook->index].code
                                                                          : nullptr;
}

}  // namespace duzevu
