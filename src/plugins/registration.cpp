/*
 * Takes the calls by which a plug-in registers what it offers, and files the records under
 * loadingPlugin in lists and name maps. Registration does nothing when no plug-in is loading, and
 * most kinds of record also need a high enough declared version. Classes and interfaces are only
 * entered here, with a data offset of 0 until they are finished, while modules and extensions of
 * known classes have their members built at once. A class or interface whose name is already taken
 * is dropped.
 */
#include "plugins/registration.h"

#include <cstring>

#include "base/code.h"
#include "plugins/class_building.h"
#include "plugins/resolvers.h"

namespace duzevu {
namespace {

// Records that the library makes in a plug-in's stead.
Immortal<std::forward_list<KRVXmethodDefinition>> sConvertedMethods;
// Each is an interface rewritten as a class record. A LoadedClass points into this list, so its
// elements must stay where they are.
Immortal<std::forward_list<KRVXclassDefinition>> sInterfaceRecords;

intptr_t sWin32Plugins = 0;

bool LoadingAtLeast(int32_t version) { return loadingPlugin && loadingPlugin->version >= version; }

template <class Record>
bool IsNamed(const Record* record) {
  return record && record->name;
}

// Null when the index can select nothing.
const KRVXmethodDefinition* ConvertExportedMethod(const KRVXexportedMethod& method) {
  // A plug-in that has not given its export table yet registers no method either, so
  // RegisterPluginExports has to be called earlier.
  if (!loadingPlugin->exports || method.exportIndex < 0) return nullptr;
  RuntimeCode function = loadingPlugin->exports[method.exportIndex].function;
  return &sConvertedMethods->emplace_front(KRVXmethodDefinition{function, nullptr, method.declaration});
}

// The bytes after the object header, once they are fixed: a plug-in class has its size only when it is finished.
std::optional<intptr_t> KnownDataSize(const ObjectDefinition& definition) {
  // Only a plug-in's own unfinished class gives nullopt. A finished class with nothing after the
  // header gives 0, which is a known size.
  LoadedClass* loaded = FindLoadedClass(definition.className);
  if (loaded && &loaded->definition == &definition && loaded->record->dataOffset == 0) return std::nullopt;
  return intptr_t{definition.objectSize} - intptr_t{sizeof(RuntimeObject)};
}

// Callers have checked the name and that a plug-in is loading. The map keeps the address of the
// new list element, which a forward_list does not move.
ObjectDefinition& AddClass(KRVXclassDefinition* record) {
  LoadedClass& loaded = gLoadedClasses->emplace_front();
  loaded.plugin = loadingPlugin;
  loaded.record = record;
  record->dataOffset = 0;  // the mark of a class that is not finished
  ObjectDefinition& definition = loaded.definition;
  definition.className = record->name;
  definition.isFilled = definition.isBuiltIn = true;
  definition.initializer.toc = AsCode(record->constructor);
  definition.finalizer.toc = AsCode(record->destructor);
  gLoadedClassMap->AddEntry(definition.className, &loaded);
  return definition;
}

}  // namespace

Immortal<std::forward_list<LoadedPlugin>> gLoadedPlugins;
Immortal<std::forward_list<LoadedClass>> gLoadedClasses;
Immortal<std::forward_list<LoadedModule>> gLoadedModules;
Immortal<std::forward_list<LoadedMethod>> gLoadedMethods;
Immortal<std::forward_list<LoadedClassExtension>> gLoadedClassExtensions;
Immortal<StringMap<LoadedClass*>> gLoadedClassMap;
Immortal<StringMap<LoadedModule*>> gLoadedModuleMap;
Immortal<std::forward_list<LoadedControl>> gLoadedControls;
Immortal<StringMap<LoadedControl*>> gLoadedControlMap;
LoadedPlugin* loadingPlugin = nullptr;

// Classes and interfaces go before controls of the same name; modules are not looked for.
ObjectDefinition* FindPluginDefinition(const StringMapKey& name) {
  if (LoadedClass* loaded = FindLoadedClass(name)) return &loaded->definition;
  LoadedControl** control = gLoadedControlMap->GetEntry(name);
  return control ? &(*control)->definition : nullptr;
}

// A refused class keeps its map entry but reads as absent here.
LoadedClass* FindLoadedClass(const StringMapKey& name) {
  LoadedClass** loaded = gLoadedClassMap->GetEntry(name);
  return loaded && !(*loaded)->isRefused ? *loaded : nullptr;
}

std::vector<KRVXmethodDefinition> PluginMethodRows(const KRVXmethodDefinition* rows, int32_t count, int32_t version) {
  constexpr size_t kNarrowSize = offsetof(KRVXmethodDefinition, reserved);
  // Rows of older records end where the reserved field begins. Stepping by the full size there
  // would overshoot the start of the next row.
  size_t stride = version >= kPluginVersionWideRows ? sizeof(KRVXmethodDefinition) : kNarrowSize;
  std::vector<KRVXmethodDefinition> methods(PluginRows(rows, count).size());
  for (size_t index = 0; index < methods.size(); ++index) {
    // Only the part that both layouts share is copied; reserved and anything after it are not
    // taken from the plug-in in either case.
    std::memcpy(&methods[index], reinterpret_cast<const char*>(rows) + index * stride, kNarrowSize);
  }
  return methods;
}

}  // namespace duzevu

using namespace duzevu;

// The version starts as kPluginVersionExports, so this has to come before the calls that check it.
void RegisterPluginVersion(int32_t version) {
  if (loadingPlugin) loadingPlugin->version = version;
}

void RegisterPluginExports(KRVXexport* exports) {
  if (loadingPlugin) loadingPlugin->exports = exports;
}

void PluginRegisterMethod(KRVXmethodDefinition* method) {
  if (!loadingPlugin || !method) return;
  const KRVXmethodDefinition* row = LoadingAtLeast(kPluginVersionClasses) ? method : nullptr;
  // A plug-in of this version passes another kind of record through the same pointer, so it is
  // reread as an export index with a declaration. If neither version test holds, row stays null
  // and nothing is registered.
  if (loadingPlugin->version == kPluginVersionExports) {
    row = ConvertExportedMethod(*reinterpret_cast<KRVXexportedMethod*>(method));
  }
  if (row) gLoadedMethods->push_front({loadingPlugin, row});
}

void PluginRegisterClass(KRVXclassDefinition* record) {
  if (LoadingAtLeast(kPluginVersionClasses) && IsNamed(record) && !pluginObjectType(record->name)) AddClass(record);
}

void PluginRegisterInterface(KRVXinterfaceDefinition* record) {
  if (!LoadingAtLeast(kPluginVersionModules) || !IsNamed(record) || pluginObjectType(record->name)) return;
  sInterfaceRecords->push_front({.version = record->version,
                                 .name = record->name,
                                 .methods = record->methods,
                                 .methodCount = record->methodCount});
  // AddClass marks what it enters as built in; an interface takes that back.
  ObjectDefinition& definition = AddClass(&sInterfaceRecords->front());
  definition.isInterface = true;
  definition.isBuiltIn = false;
}

void PluginRegisterModule(KRVXmoduleDefinition* record) {
  if (!LoadingAtLeast(kPluginVersionModules) || !IsNamed(record)) return;
  LoadedModule& loaded = gLoadedModules->emplace_front();
  loaded.plugin = loadingPlugin;
  loaded.record = record;
  ObjectDefinition& definition = loaded.definition;
  definition.className = record->name;
  definition.isFilled = true;
  definition.objectSize = 0;
  for (const auto& row : PluginMethodRows(record->methods, record->methodCount, record->version)) {
    BuildClassMethod(definition, row);
  }
  gLoadedModuleMap->AddEntry(definition.className, &loaded);
}

void PluginRegisterClassExtension(KRVXclassDefinition* record) {
  if (!loadingPlugin || !IsNamed(record)) return;
  // This changes the plug-in's own record, so whoever reads it later through
  // gLoadedClassExtensions sees the new name too.
  if (EqualIgnoringASCIICase(record->name, "SystemClass")) record->name = "_SystemClass";
  if (!LoadingAtLeast(kPluginVersionClasses)) return;
  // An extension has no data of its own, so its field offsets count from the end of the object header.
  ObjectDefinition* extended = LookupPluginTypeDefinition(record->name);
  if (extended) BuildClassMembers(*extended, *record, sizeof(RuntimeObject), KnownDataSize(*extended));
  // The program may know a class that the library does not, so the keys exist either way.
  gLoadedClassExtensions->push_front({loadingPlugin, record});
}

void PluginRegisterControl(KRVXcontrolDefinition*) {}

void PluginMarkSocketUsage() {
  if (loadingPlugin) loadingPlugin->usesSockets = true;
}

void Win32InstallPlugins(intptr_t word) { sWin32Plugins = word; }
