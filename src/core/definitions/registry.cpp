/*
 * Connects three things: a name, the built-in definition registered under it, and the run-time
 * class that the program made of that name. Registration fills two maps and queues link names for
 * the name table. LookupObjectDefinition finds the run-time class by name and remembers it in the
 * definition, and object creation, type tests and interface queries all go through it. An observer
 * clears that memory when a run-time class is destroyed, so a remembered class has to be listed in
 * sResolved too.
 */
#include "core/definitions/registry.h"

#include <vector>

#include "core/exceptions/exception_classes.h"
#include "core/names.h"
#include "core/objects/classes.h"
#include "core/objects/objects.h"
#include "text/reports.h"

namespace duzevu {
namespace {

ObjectDefinition* (*sPluginClassFinder)(const string&) = nullptr;

// The definitions that remember a run-time class.
Immortal<std::vector<ObjectDefinition*>> sResolved;

// Clears the remembered pointer before it can dangle; the next lookup then searches by name again.
// The list also drops entries whose pointer is already null, so it holds just the definitions that
// have something to clear.
const ClassDestructionObserver kForgetClass([](RuntimeClass* doomed) {
  std::erase_if(*sResolved, [&](ObjectDefinition* definition) {
    if (definition->runtimeClass == doomed) definition->runtimeClass = nullptr;
    return !definition->runtimeClass;
  });
});

// A built-in definition stays as it is once described, so its names can wait in it.
void EnterLinkNames(const void* source) {
  // The members are there only once the definition is described, so a class registered by its
  // function is written here if nothing has asked for it before.
  auto* definition = DescribedDefinition(static_cast<ObjectDefinition*>(const_cast<void*>(source)));
  for (const ObjectMethod& method : definition->methods) {
    EnterLinkName(method.function);
    EnterLinkName(method.setter);
  }
  for (const InstanceVariable& property : definition->properties) {
    EnterLinkName(property.getter);
    EnterLinkName(property.setter);
  }
  EnterLinkName(definition->initializer);
  EnterLinkName(definition->finalizer);
}

// The queue gets the definition's address, not a copy of its names, so the definition must still
// exist when the name table is first read.
void RegisterLinkNames(const ObjectDefinition* definition) { AddRelocEntriesLater(EnterLinkNames, definition); }

// Nothing reads the tag of their keys, so a class name in ASCII is held as it is.
Immortal<StringMap<ObjectDefinition*>> gIntrinsicClassMap(256, StringMap<ObjectDefinition*>::ASCIIKeys::kShared);
Immortal<StringMap<ObjectDefinition*>> gIntrinsicModuleMap(256, StringMap<ObjectDefinition*>::ASCIIKeys::kShared);

// Whether every registered class is described, as a walk over them all needs.
bool sAllDescribed = true;

}  // namespace

const StringMap<ObjectDefinition*>& IntrinsicClasses() {
  // The flag is set back to true before the walk, so the walk runs again only after another
  // undescribed class has been registered.
  if (!std::exchange(sAllDescribed, true)) {
    for (const auto& entry : *gIntrinsicClassMap) DescribedDefinition(entry.value);
  }
  return *gIntrinsicClassMap;
}

const StringMap<ObjectDefinition*>& IntrinsicModules() { return *gIntrinsicModuleMap; }

size_t CountIntrinsicClasses() { return gIntrinsicClassMap->Count(); }

void addIntrinsicClass(DefinitionFunction function) {
  ObjectDefinition* definition = NamedDefinition(function);
  // One undescribed class is enough to turn the flag off, and a later described one does not turn
  // it back on.
  sAllDescribed &= definition->isFilled;
  gIntrinsicClassMap->AddEntry(definition->className, definition);
  RegisterLinkNames(definition);
}

void addIntrinsicClass(ObjectDefinition* definition) {
  gIntrinsicClassMap->AddEntry(definition->className, definition);
  RegisterLinkNames(definition);
}

// A module has no instances, so the checks expect no object size, superclass, initializer,
// finalizer, events or interfaces. Only a null definition ends the call; after any other failed
// check the module is still entered.
void AddIntrinsicModule(ObjectDefinition* defn) {
  if (!Verify(defn, "defn")) return;
  Verify(defn->objectSize == 0, "0 == defn->objectSize");
  Verify(!defn->super, "NULL == defn->super");
  Verify(!defn->initializer.toc, "NULL == defn->initializer.toc");
  Verify(!defn->finalizer.toc, "NULL == defn->finalizer.toc");
  Verify(defn->hooks.empty(), "NULL == defn->hooks");
  Verify(defn->hookInstances.empty(), "NULL == defn->hookInstances");
  Verify(defn->menuHandlers.empty(), "NULL == defn->menuHandlers");
  Verify(defn->interfaces.empty(), "NULL == defn->interfaces");
  Verify(!gIntrinsicModuleMap->HasEntry(defn->className), "not gIntrinsicModuleMap->HasEntry( defn->className )");
  gIntrinsicModuleMap->AddEntry(defn->className, defn);
  RegisterLinkNames(defn);
}

void EnterLinkName(const MethodImplementation& implementation) {
  // A member without a link name, such as the setter of a method that has no assigning form, adds
  // nothing to the table.
  if (implementation.linkName) AddRelocEntry(implementation.linkName, implementation.toc);
}

void RegisterLinkName(const MethodImplementation& implementation) {
  if (implementation.linkName) AddRelocEntryLater(implementation.linkName, implementation.toc);
}

ObjectDefinition* getIntrinsicClass(const StringMapKey& name) {
  ObjectDefinition** definition = gIntrinsicClassMap->GetEntry(name);
  // The map can hold a definition that has only its name, so it is described before a caller sees
  // it.
  return definition ? DescribedDefinition(*definition) : nullptr;
}

void DisposeIntrinsicClassMap() { gIntrinsicClassMap->DeleteAll(); }

void DisposeIntrinsicModuleMap() { gIntrinsicModuleMap->DeleteAll(); }

void SetPluginClassFinder(ObjectDefinition* (*finder)(const string&)) { sPluginClassFinder = finder; }

// Only a success is remembered. A miss leaves the pointer null, so a class that the program makes
// later is found by a later call. The entry in sResolved lets the observer reset the pointer when
// the class goes.
RuntimeClass* LookupObjectDefinition(ObjectDefinition* definition) {
  if (!Verify(definition, "defn")) return nullptr;
  if (!definition->runtimeClass) [[unlikely]] {
    definition->runtimeClass = FindClassByName(definition->className);
    if (definition->runtimeClass) sResolved->push_back(definition);
  }
  return definition->runtimeClass;
}

// The observer dereferences each entry of the list, so a definition has to leave it before its
// memory is released.
void ForgetDefinition(ObjectDefinition* definition) { std::erase(*sResolved, definition); }

bool ObjectIsa(RuntimeObject* object, ObjectDefinition* definition, bool complain) {
  // A null definition ends up here as well: the lookup reports it and gives null, and the message
  // below then says "unknown".
  if (RuntimeClass* objectClass = LookupObjectDefinition(definition)) return RuntimeObjectIsa(object, objectClass);
  if (complain) {
    string message =
        "Someone called ObjectIsa, passing in an ObjectDefinition that we could not lookup.  "
        "The object we're looking for is: ";
    Report("r", (message + (definition ? definition->className : "unknown")));
  }
  return false;
}

bool supportsInterface(RuntimeObject* object, ObjectDefinition* interface) { return ObjectIsa(object, interface); }

RuntimeCode interfaceMethodProc(RuntimeObject* object, ObjectDefinition* interface, const string& name) {
  RuntimeClass* objectClass = RuntimeClassOf(object);
  RuntimeClass* interfaceClass = objectClass ? LookupObjectDefinition(interface) : nullptr;
  // The interface entry is looked for first, so a method that merely has the right name does not
  // count when the object's class does not list the interface.
  return interfaceClass && FindInterfaceEntry(objectClass, interfaceClass) ? FindMethodByName(object, name) : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* CreateInstance(ObjectDefinition* definition) {
  if (!Verify(definition, "defn")) return nullptr;
  RuntimeClass* objectClass = LookupObjectDefinition(definition);
  if (!objectClass) [[unlikely]] {
    // The program never made the class: say which, where an empty NilObjectException would leave it to be guessed.
    string message = "no run-time class " + definition->className;
    Report("objectClass", message);
    RaiseExceptionClassWMessage(NilObjectExceptionClass(), message);
    return nullptr;
  }
  // The class was found by name alone, so its room is compared with the object size that the
  // definition states before an object is made.
  if (!HasRoomFor(objectClass, definition->objectSize)) return nullptr;
  return RuntimeNewObject(objectClass);
}

RuntimeClass* RuntimeLookupClass(stringStorage* name) {
  ObjectDefinition* definition = getIntrinsicClass(name);
  // Built-in names win: the finder is asked only when the map has no such name. A definition found
  // either way still gives null while its run-time class does not exist.
  if (!definition && sPluginClassFinder) definition = sPluginClassFinder(name);
  return definition ? LookupObjectDefinition(definition) : nullptr;
}
