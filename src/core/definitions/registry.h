// The built-in classes and modules by name, and the way from a definition to its run-time class and its objects.

#pragma once

#include "base/immortal.h"
#include "core/definitions/definition.h"
#include "core/objects/ref.h"
#include "text/string_map.h"

namespace duzevu {

// The built-in classes and modules in the order of registration, every one described.
const StringMap<ObjectDefinition*>& IntrinsicClasses();
const StringMap<ObjectDefinition*>& IntrinsicModules();
size_t CountIntrinsicClasses();

// Enter the definition under its name, and its members' link names into the name table. A class given by its function
// is only named here, and described when something first asks for it.
void addIntrinsicClass(DefinitionFunction function);
void addIntrinsicClass(ObjectDefinition* definition);
void AddIntrinsicModule(ObjectDefinition* definition);
// An implementation's link name into the name table: now, or once the table is first read.
void EnterLinkName(const MethodImplementation& implementation);
void RegisterLinkName(const MethodImplementation& implementation);

// Described; null when there is none.
ObjectDefinition* getIntrinsicClass(const StringMapKey& name);

void DisposeIntrinsicClassMap();
void DisposeIntrinsicModuleMap();

// Where RuntimeLookupClass turns for a name that is not built in. The finder gives null for a name it does not know.
void SetPluginClassFinder(ObjectDefinition* (*finder)(const string& name));

// The run-time class of the same name; null while the program has not made it.
RuntimeClass* LookupObjectDefinition(ObjectDefinition* definition);
// The same, but a missing class is built from the definition, after its superclass and its interfaces.
RuntimeClass* PluginLookupObjectDefinition(ObjectDefinition* definition);
// For a definition that is going away.
void ForgetDefinition(ObjectDefinition* definition);

// A new object of a built-in class, whose record may be opaque; Nil after raising.
template <class Instance = RuntimeObject>
Ref<Instance> NewInstance(ObjectDefinition* definition) {
  return Adopt(reinterpret_cast<Instance*>(CreateInstance(definition)));
}

// Whether the object is of the class. A class that the program never made has no objects; `complain` reports that.
bool ObjectIsa(RuntimeObject* object, ObjectDefinition* definition, bool complain = false);

// The object as an instance of the class, or null.
template <class Instance>
Instance* DynamicCast(RuntimeObject* object, ObjectDefinition* definition) {
  return ObjectIsa(object, definition) ? static_cast<Instance*>(object) : nullptr;
}

bool supportsInterface(RuntimeObject* object, ObjectDefinition* interface);
// The object's method of that name, when its class lists exactly that interface; else null.
RuntimeCode interfaceMethodProc(RuntimeObject* object, ObjectDefinition* interface, const string& name);

}  // namespace duzevu
