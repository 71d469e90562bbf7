// A built-in or plug-in class as a compiler sees it: members with names, types and link names. Objects are made from
// the RuntimeClass of the same name, which registry.h finds. Built-in definitions are written with class_table.h.

#pragma once

#include <list>
#include <span>

#include "core/definitions/members.h"

namespace duzevu {

// Members lie in lists so that their addresses hold.
template <class Member>
using MemberList = std::list<Member, SmallBlockAllocator<Member>>;

struct ObjectDefinition : PropertyType {
  ObjectDefinition() : PropertyType{kClass} {}
  ObjectDefinition(const ObjectDefinition&) = delete;
  ~ObjectDefinition();

  // Whether this is the other definition or derives from it.
  bool IsA(const ObjectDefinition* other) const;
  // Puts the interface first.
  void addInterface(ObjectDefinition* definition) { interfaces.push_front({definition}); }

  // Null when there is no property.
  InstanceVariable* GetPropertyListHead() { return properties.empty() ? nullptr : &properties.front(); }
  InstanceVariable* GetPropertyListTail() { return properties.empty() ? nullptr : &properties.back(); }
  MemberList<InstanceVariable>* GetPropertyListHeadPtr() { return properties.empty() ? nullptr : &properties; }
  void SetPropertyListHead(MemberList<InstanceVariable> list) { properties = std::move(list); }

  // Numbers the properties that have a run-time row, after the inherited ones.
  void CalculatePropertyTableIndexes();
  // Fills the slots of each interface, once. A method without an implementation is reported and gives false.
  bool RebuildVTable();

  ObjectDefinition* super = nullptr;
  string className;
  uint32_t objectSize = sizeof(RuntimeObject);  // 0 for a module
  const char* recordName = nullptr;             // the public C record of its instances, when they have one
  bool isFilled = false;                        // its members are all there
  bool isBuiltIn = false;
  bool isInterface = false;
  bool isFailure = false;  // an exception class that stands for something gone wrong
  bool hasVTable = false;
  int32_t propertyTableSize_ = 0;
  MethodImplementation initializer;
  MethodImplementation finalizer;
  // Destroys the C++ members of a record that has them; its finalizer must end with DestroyMembersLast, which passes
  // this same function. Null for a record of plain C fields.
  RuntimeObjectHook memberDestructor = nullptr;
  MemberList<ObjectMethod> methods;
  MemberList<InstanceVariable> properties;
  MemberList<ObjectHook> hooks;
  MemberList<ObjectHookInstance> hookInstances;
  std::list<ObjectMenuHandler> menuHandlers;
  std::list<ObjectDefinitionInterface> interfaces;
  std::vector<ObjectConstantTemplate> constants;  // for the compiler alone: the library never reads them
  RuntimeClass* runtimeClass = nullptr;           // LookupObjectDefinition's memory
  // Writes the members of a built-in definition that has so far only been named; null once they are written.
  void (*pendingMembers)(ObjectDefinition*) = nullptr;
};

// Fills its definition on the first call and returns the same record ever after.
using DefinitionFunction = ObjectDefinition* (*)();

// A built-in definition's members are written when something first asks for them, which is what its definition
// function does; the class list, and a row that names the class as a type, need only its name, superclass, size and
// kind. So start-up describes just the classes that a program uses.
//
// The definition of `function` with its name, superclass, size and kind, its members perhaps not yet written.
ObjectDefinition* NamedDefinition(DefinitionFunction function);
// Writes the members that wait, after the superclass's, and returns the definition. While its members are being
// written, the definition is returned as it stands.
ObjectDefinition* DescribedDefinition(ObjectDefinition* definition);

// Turn rows into members, after those that the definition has. Events are numbered after all inherited ones, handlers
// end up in reverse order, and constants are kept in row order.
void FillHooks(ObjectDefinition* definition, std::span<const ObjectHookTemplate> rows);
void FillHookInstances(ObjectDefinition* definition, std::span<const ObjectHookInstanceTemplate> rows);
void FillConstants(ObjectDefinition* definition, std::span<const ObjectConstantTemplate> rows);

// The root class "Object".
ObjectDefinition* ObjectClass();

}  // namespace duzevu
