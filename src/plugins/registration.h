// What the plug-ins have registered. The lists hold the newest first, and nothing ever leaves them.

#pragma once

#include <algorithm>
#include <forward_list>
#include <span>
#include <vector>

#include "base/immortal.h"
#include "core/definitions/definition.h"
#include "duzevu/plugin_controls.h"
#include "duzevu/plugins.h"
#include "text/string_map.h"

namespace duzevu {

struct LoadedPlugin {
  string name;  // of its file; empty for a code fragment
  int32_t version = kPluginVersionExports;
  KRVXexport* exports = nullptr;
  int16_t resourceFile = 0;  // that holds a code fragment
  bool usesSockets = false;
};

// A class or an interface. Its definition has its members once the record has a data offset.
struct LoadedClass {
  ObjectDefinition definition;
  LoadedPlugin* plugin = nullptr;
  KRVXclassDefinition* record = nullptr;
  bool isBeingFinished = false;
  bool isRefused = false;  // its record is damaged; no name finds it
};

struct LoadedControl {
  ObjectDefinition definition;
  LoadedPlugin* plugin = nullptr;
  KRVXcontrolDefinition* record = nullptr;
  const KRVXcontrolCallbacks* callbacks = nullptr;
};

struct LoadedModule {
  ObjectDefinition definition;
  LoadedPlugin* plugin = nullptr;
  KRVXmoduleDefinition* record = nullptr;
};

struct LoadedMethod {
  LoadedPlugin* plugin;
  const KRVXmethodDefinition* row;
};

struct LoadedClassExtension {
  LoadedPlugin* plugin;
  KRVXclassDefinition* record;
};

extern Immortal<std::forward_list<LoadedPlugin>> gLoadedPlugins;
extern Immortal<std::forward_list<LoadedClass>> gLoadedClasses;
extern Immortal<std::forward_list<LoadedModule>> gLoadedModules;
extern Immortal<std::forward_list<LoadedMethod>> gLoadedMethods;
extern Immortal<std::forward_list<LoadedClassExtension>> gLoadedClassExtensions;
extern Immortal<StringMap<LoadedClass*>> gLoadedClassMap;
extern Immortal<StringMap<LoadedModule*>> gLoadedModuleMap;
// These two stay empty while PluginRegisterControl does nothing.
extern Immortal<std::forward_list<LoadedControl>> gLoadedControls;
extern Immortal<StringMap<LoadedControl*>> gLoadedControlMap;

// The plug-in for which the registration calls act; null outside its entry and the finishing of its classes.
extern LoadedPlugin* loadingPlugin;

// Makes a plug-in the loadingPlugin while it lives.
class PluginLoadingScope {
 public:
  explicit PluginLoadingScope(LoadedPlugin* plugin) : outer_(std::exchange(loadingPlugin, plugin)) {}
  // A new one, at the head of gLoadedPlugins.
  explicit PluginLoadingScope(LoadedPlugin plugin)
      : PluginLoadingScope(&gLoadedPlugins->emplace_front(std::move(plugin))) {}
  PluginLoadingScope(const PluginLoadingScope&) = delete;
  ~PluginLoadingScope() { loadingPlugin = outer_; }

 private:
  LoadedPlugin* outer_;
};

// Null when no plug-in has a class or an interface of that name.
LoadedClass* FindLoadedClass(const StringMapKey& name);
// The definition of a plug-in's class, interface or control, or null.
ObjectDefinition* FindPluginDefinition(const StringMapKey& name);

// A plug-in's rows; none when the pointer is null or the count negative.
template <class Row>
std::span<Row> PluginRows(Row* rows, int32_t count) {
  return {rows, static_cast<size_t>(rows ? std::max(count, 0) : 0)};
}

// The same for method rows, whose size depends on the version of their record.
std::vector<KRVXmethodDefinition> PluginMethodRows(const KRVXmethodDefinition* rows, int32_t count, int32_t version);

}  // namespace duzevu
