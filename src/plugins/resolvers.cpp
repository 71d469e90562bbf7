/*
 * Turns the names that plug-ins use into code, definitions, run-time classes and new objects. A
 * definition is looked for by its current name, among the built-in classes before those of
 * plug-ins, and ClassOfFinished makes a run-time class from it only when it is complete. A name
 * that leads nowhere gives null.
 */
#include "plugins/resolvers.h"

#include "core/definitions/registry.h"
#include "core/names.h"
#include "core/objects/classes.h"
#include "core/objects/objects.h"
#include "plugins/registration.h"

namespace duzevu {
namespace {

struct ClassAlias {
  std::string_view name, standsFor;
};

// Used in each search for a definition, ignoring ASCII case: "databasecursor" leads to RecordSet.
constexpr ClassAlias kRenamedClasses[] = {{"DatabaseCursor", "RecordSet"}, {"DatabaseCursorField", "DatabaseField"}};
constexpr ClassAlias kAutomationClasses[] = {{"ExcelApplication", "OldExcelApplication"},
                                             {"PowerPointApplication", "OldPowerPointApplication"},
                                             {"WordApplication", "OldWordApplication"}};

DelegateResolverProc DelegateResolver = nullptr;

std::string_view Unaliased(std::string_view name, std::span<const ClassAlias> aliases) {
  for (const ClassAlias& alias : aliases) {
    if (EqualIgnoringASCIICase(name, alias.name)) return alias.standsFor;
  }
  return name;
}

ObjectDefinition* FindDefinition(std::string_view name) {
  name = CurrentClassName(name);
  if (ObjectDefinition* builtIn = getIntrinsicClass(name)) return builtIn;
  return FindPluginDefinition(name);
}

// Null for no definition. Built from a definition that is not finished, a run-time class would lack its data for the
// rest of the run.
RuntimeClass* ClassOfFinished(ObjectDefinition* definition) {
  if (!definition) return nullptr;
  // A name that no plug-in class has, such as that of a built-in class, finds nothing here and
  // passes as finished.
  LoadedClass* loaded = FindLoadedClass(definition->className);
  return loaded && loaded->record->dataOffset == 0 ? nullptr : PluginLookupObjectDefinition(definition);
}

}  // namespace

std::string_view CurrentClassName(std::string_view name) { return Unaliased(name, kRenamedClasses); }

ObjectDefinition* LookupPluginTypeDefinition(std::string_view name) {
  // The automation names are replaced first, then FindDefinition applies the renames.
  // pluginObjectType skips the first step, so there "WordApplication" is looked for as it stands.
  return FindDefinition(Unaliased(name, kAutomationClasses));
}

}  // namespace duzevu

using namespace duzevu;

RuntimeCode PluginResolver(const char* name) {
  const RelocEntry* row = name ? resolveRelocEntry(name) : nullptr;
  return row ? row->code : nullptr;
}

RuntimeCode MachOPluginResolver(const char* name) { return PluginResolver(name); }

void PluginSetDelegateResolver(DelegateResolverProc resolver) { DelegateResolver = resolver; }

RuntimeCode ResolverPPC(const char* name) {
  RuntimeCode code = nullptr;
  // Once the delegate returns true its code is final, even if it is null; otherwise the name goes
  // to PluginResolver.
  return DelegateResolver && DelegateResolver(name, &code) ? code : PluginResolver(name);
}

ObjectDefinition* pluginObjectType(const char* name) { return name ? FindDefinition(name) : nullptr; }

RuntimeClass* PluginGetClassRef(const char* name) {
  if (!name) return nullptr;
  // A run-time class that exists already is taken as it is; only otherwise is one made from a
  // definition.
  RuntimeClass* existing = FindClassByName(name);
  return existing ? existing : ClassOfFinished(pluginObjectType(name));
}

RuntimeObject* PluginNewInstance(const char* name) {
  if (!name) return nullptr;
  ObjectDefinition* definition = pluginObjectType(name);
  // The definition goes first here, the reverse of PluginGetClassRef. If it is unfinished the
  // result is null, with no second try by name.
  RuntimeClass* objectClass = definition ? ClassOfFinished(definition) : FindClassByName(name);
  // The size test keeps out a class whose instances could not hold even the object header.
  bool hasInstances = objectClass && !objectClass->isAnInterface && objectClass->instanceSize >= sizeof(RuntimeObject);
  if (!hasInstances || (definition && !HasRoomFor(objectClass, definition->objectSize))) return nullptr;
  return RuntimeNewObject(objectClass);
}

RuntimeCode GetEventInstance(RuntimeObject* object, ObjectHook* event) { return FindObjectCode(object, event); }

RuntimeCode GetEventInstancePPC(RuntimeObject* object, ObjectHook* event) { return GetEventInstance(object, event); }

RuntimeCode GetInterfaceRoutine(RuntimeObject* object, const char* interfaceName, const char* methodName) {
  ObjectDefinition* interface = pluginObjectType(interfaceName);
  return interface ? interfaceMethodProc(object, interface, methodName) : nullptr;
}
