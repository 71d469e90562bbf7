// The table in which compiled code finds the members of plug-ins by key (see docs/plugins.md). Where two members make
// one key, the one entered later stands.

#include "base/code.h"
#include "core/names.h"
#include "plugins/registration.h"
#include "text/reports.h"

namespace duzevu {
namespace {

Immortal<StringMap<RuntimeCode>> pluginEntryTable;
// The name table keeps only a pointer to a name.
Immortal<std::vector<string>> sLinkNames;

void AddResolvableKey(const string& key, RuntimeCode code) {
  pluginEntryTable->AddEntry(key, code);
  ReplaceRelocEntry(sLinkNames->emplace_back(key).CString(), code);
}

bool IsImplemented(const KRVXmethodDefinition& method) {
  return method.declaration && Verify(method.function != KRVXnoImplementation,
                                      "method->function != (KRVXproc) KRVXnoImplementation", method.declaration);
}

void AddProperties(const string& owner, KRVXproperty* rows, int32_t count) {
  Verify(rows || count <= 0, "properties || propertyCount == 0", owner);
  for (const KRVXproperty& row : PluginRows(rows, count)) {
    if (!row.name) continue;
    string key = owner + '.' + row.name;
    if (row.getter != KRVXfieldAccessor) AddResolvableKey(key + ".Get", row.getter);
    if (row.setter != KRVXfieldAccessor) AddResolvableKey(key + ".Set", row.setter);
  }
}

void AddMethods(const string& owner, KRVXmethodDefinition* rows, int32_t count, int32_t version) {
  Verify(rows || count <= 0, "methods || methodCount == 0", owner);
  for (const KRVXmethodDefinition& row : PluginMethodRows(rows, count, version)) {
    if (!IsImplemented(row)) continue;
    string key = owner + '.' + row.declaration;
    pluginEntryTable->AddEntry(key, row.function);
    if (row.setter != KRVXnoImplementation) pluginEntryTable->AddEntry(key + ".Set", row.setter);
  }
}

void AddEventHandlers(const string& owner, KRVXeventInstance* rows, int32_t count) {
  Verify(rows || count <= 0, "events || eventCount == 0", owner);
  for (const KRVXeventInstance& row : PluginRows(rows, count)) {
    if (row.name) AddResolvableKey(owner + ".Events." + row.name, row.handler);
  }
}

void AddPropertiesAndMethods(const KRVXclassDefinition& record) {
  AddProperties(record.name, record.properties, record.propertyCount);
  AddMethods(record.name, record.methods, record.methodCount, record.version);
}

void AddClass(const KRVXclassDefinition& record) {
  string name = record.name;
  AddPropertiesAndMethods(record);
  AddEventHandlers(name, record.eventInstances, record.eventInstanceCount);
  if (record.version >= kPluginVersionSharedRows) {
    AddProperties(name, record.sharedProperties, record.sharedPropertyCount);
    AddMethods(name, record.sharedMethods, record.sharedMethodCount, record.version);
  }
  if (record.constructor) pluginEntryTable->AddEntry(name + ".__init", AsCode(record.constructor));
  if (record.destructor) pluginEntryTable->AddEntry(name + ".__exit", AsCode(record.destructor));
}

void AddControl(const KRVXcontrolDefinition& record) {
  AddProperties(record.name, record.properties, record.propertyCount);
  AddMethods(record.name, record.methods, record.methodCount, record.version);
  AddEventHandlers(record.name, record.eventInstances, record.eventInstanceCount);
}

void AddModule(const KRVXmoduleDefinition& record) {
  AddMethods(record.name, record.methods, record.methodCount, record.version);
  AddProperties(record.name, record.properties, record.propertyCount);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

void RuntimeInitPluginEntrypoints() {
  static bool isBuilt = false;
  if (std::exchange(isBuilt, true)) return;
  for (const LoadedClass& loaded : *gLoadedClasses) {
    if (!loaded.isRefused) AddClass(*loaded.record);
  }
  for (const LoadedControl& loaded : *gLoadedControls) AddControl(*loaded.record);
  for (const LoadedMethod& method : *gLoadedMethods) {
    if (IsImplemented(*method.row)) pluginEntryTable->AddEntry(method.row->declaration, method.row->function);
  }
  for (const LoadedClassExtension& extension : *gLoadedClassExtensions) AddPropertiesAndMethods(*extension.record);
  for (const LoadedModule& loaded : *gLoadedModules) AddModule(*loaded.record);
}

RuntimeCode RuntimeLookupPluginEntrypoint(stringStorage* key) {
  RuntimeInitPluginEntrypoints();
  StringMapKey name(key);
  if (name.Bytes() == "_") return nullptr;
  if (RuntimeCode* code = pluginEntryTable->GetEntry(name)) return *code;
  Report("pluginEntryTable.GetEntry( entrypointName, out )", ("can't find plugin method " + string(key)));
  return nullptr;
}

void RuntimeAddPluginEntrypoint(stringStorage* key, RuntimeCode code) { pluginEntryTable->AddEntry(key, code); }

RuntimeCode* RuntimeAllocatePluginEntrypointsTable(int32_t slots) { return RuntimeNewVtable(slots); }
